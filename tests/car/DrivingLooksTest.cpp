/*
 * Checks what the player sees of a car while it drives: body colour and transparency, wheels, skid
 * marks, dust, boost flames and the boost icons. The fixture spawns a copy of the starter car from
 * its template and switches off its controller and gravity, so that tests steer the looks through
 * velocity, turning calls and events. Effects are updated frame by frame, and tests therefore run
 * one frame to start the components before they act. Colour tests also watch a second car or the
 * template, which must stay unchanged.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "car/BoostEffect.h"
#include "car/BoostUI.h"
#include "car/CarController.h"
#include "car/CarItem.h"
#include "car/CarModifier.h"
#include "car/CarMovement.h"
#include "car/ContactParticles.h"
#include "car/Health.h"
#include "car/SkidMarks.h"
#include "car/WheelAnimation.h"
#include "content/CarTemplates.h"
#include "platform/core/Assets.h"
#include "platform/gfx/MeshRenderer.h"
#include "platform/gfx/ParticleSystem.h"
#include "platform/gfx/TrailRenderer.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// A copy of the shipped starter car, floating (no road, no gravity) with its controller off, so
// a velocity set by the test stays.
class DrivingLooksTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Assets::Clear();
    // The templates have to be built before the copy is spawned, since the starter item supplies
    // the template that is copied.
    content::BuildCarTemplates();
    starter = engine::Assets::Load<CarItem>("CarProperties/Cars/01_KorvoMambaItem");
    car = Spawn();
  }
  void TearDown() override {
    engine::Assets::Clear();
    EngineTest::TearDown();
  }
  GameObject* Spawn(const Vec3& position = Vec3(0.0f)) {
    // The quaternion is the identity, scalar part first, so the copy faces +Z and a velocity along
    // z counts as straight ahead.
    GameObject* copy =
        engine::Instantiate(*starter->GetCarTemplate(), position, engine::Quat(1, 0, 0, 0));
    // Switched off before the first frame, so that no drive force ever changes a velocity set by a
    // test.
    copy->GetComponent<CarController>()->SetEnabled(false);
    copy->GetComponent<engine::Rigidbody>()->SetUseGravity(false);
    return copy;
  }
  engine::Rigidbody* Body() const { return car->GetComponent<engine::Rigidbody>(); }
  CarMovement* Movement() const { return car->GetComponent<CarMovement>(); }

  CarItem* starter = nullptr;
  GameObject* car = nullptr;
};

// Gathers the renderers in the car's whole hierarchy; the test relies on the same order in each
// call to match colours by index.
std::vector<engine::MeshRenderer*> Renderers(GameObject* car) {
  return car->GetComponentsInChildren<engine::MeshRenderer>();
}

// An invisible car stays drawn, faintly: every renderer keeps its colour at a share of its own
// opacity (a shield blink in between included) and gets its own opacity back after, and only
// this car changes.
TEST_F(DrivingLooksTest, InvisibleCarIsDrawnSeeThroughUntilVisibleAgain) {
  GameObject* other = Spawn(Vec3(10, 0, 0));
  auto* modifier = car->GetComponent<CarModifier>();
  Frames(1);
  std::vector<engine::Color> before;
  // The colours are copied out now because the materials change below. The test compares opacity
  // with these values, not with 1, as a part may be partly transparent from the start.
  for (auto* r : Renderers(car)) before.push_back(r->sharedMaterial()->color);
  ASSERT_FALSE(before.empty());

  modifier->Invisible(true);
  modifier->Invisible(true);  // a second call with the same value changes nothing
  const std::vector<engine::MeshRenderer*> renderers = Renderers(car);
  for (size_t i = 0; i < renderers.size(); ++i) {
    EXPECT_TRUE(renderers[i]->enabled());
    EXPECT_FLOAT_EQ(renderers[i]->sharedMaterial()->color.a,
                    before[i].a * CarModifier::kSeeThroughAlpha);
  }
  for (auto* r : Renderers(other)) EXPECT_FLOAT_EQ(r->sharedMaterial()->color.a, 1.0f);
  // The colour passed in is opaque, so taking it over unchanged would make the body solid in the
  // middle of the invisible phase.
  modifier->ChangeCarBodyColor(engine::Color::Red());
  auto* body = car->FindChild("Body")->GetComponent<engine::MeshRenderer>();
  EXPECT_LT(body->sharedMaterial()->color.a, 0.999f) << "a blink keeps the body see-through";

  modifier->Invisible(false);
  // Visibility restores the opacity and this call the spawn colour; both are needed for the body
  // to match its first colour exactly.
  modifier->ChangeCarBodyColor();
  for (size_t i = 0; i < renderers.size(); ++i)
    EXPECT_EQ(renderers[i]->sharedMaterial()->color, before[i]);
  EXPECT_FALSE(modifier->invisible());
}

TEST_F(DrivingLooksTest, BodyColourChangesStayOnThisCarAndReturnToTheSpawnColour) {
  GameObject* other = Spawn(Vec3(10, 0, 0));
  Frames(1);
  auto* modifier = car->GetComponent<CarModifier>();
  auto* body = car->FindChild("Body")->GetComponent<engine::MeshRenderer>();
  const engine::Color original = body->material().color;
  modifier->ChangeCarBodyColor(engine::Color::Red());
  // The second change follows without a return in between. If the colour to restore were saved on
  // each change, the car would go back to red instead of its spawn colour.
  modifier->ChangeCarBodyColor(engine::Color::Blue());
  EXPECT_EQ(body->material().color, engine::Color::Blue());
  EXPECT_EQ(other->FindChild("Body")->GetComponent<engine::MeshRenderer>()->material().color,
            original);
  EXPECT_EQ(starter->GetCarTemplate()
                ->FindChild("Body")
                ->GetComponent<engine::MeshRenderer>()
                ->sharedMaterial()
                ->color,
            original);
  modifier->ChangeCarBodyColor();
  EXPECT_EQ(body->material().color, original);
}

TEST_F(DrivingLooksTest, FrontWheelsSteerWithTheTurnAndEveryWheelSpinsWithTheSpeed) {
  auto* wheels = car->GetComponent<WheelAnimation>();
  Frames(1);
  Movement()->TurnRight(1);
  Frames(1);
  // The angle is signed about the vertical axis, so +40 means that the wheels point right, as the
  // turn does. Releasing the turn has to bring them back in line with the car.
  for (const auto& pivot : wheels->frontWheelParents)
    EXPECT_NEAR(engine::SignedAngle(car->transform().forward(), pivot->transform().forward(),
                                    Vec3(0, 1, 0)),
                40.0f, 0.01f);
  Movement()->DeAccelRotation();
  Frames(1);
  for (const auto& pivot : wheels->frontWheelParents)
    EXPECT_NEAR(engine::Angle(car->transform().forward(), pivot->transform().forward()), 0.0f,
                0.01f);

  // Standing: no spin. At 10 m/s: 1250 degrees a second.
  GameObject* wheel = wheels->rearWheels[0].Get();
  // The wheel's own up direction is compared before and after, because it sweeps round as the
  // wheel rolls. Frames without speed must leave it in place.
  const engine::Quat still = wheel->transform().localRotation();
  Frames(3);
  EXPECT_NEAR(
      engine::Angle(still * Vec3(0, 1, 0), wheel->transform().localRotation() * Vec3(0, 1, 0)),
      0.0f, 1e-3);
  Body()->SetVelocity({0, 0, 10});
  const engine::Quat before = wheel->transform().localRotation();
  Frames(1);
  const float spun =
      engine::Angle(before * Vec3(0, 1, 0), wheel->transform().localRotation() * Vec3(0, 1, 0));
  // 1250 degrees a second is about 20.8 degrees in one frame, small enough for the unsigned angle
  // to give the full turn.
  EXPECT_NEAR(spun, 1250.0f / 60.0f, 0.05f);

  // Wrecked: frozen where they are.
  Health::onPlayerDeath.Raise();
  const engine::Quat frozen = wheel->transform().localRotation();
  // The body still moves at 10 m/s, so the unchanged rotation comes from the wreck and not from
  // standing still.
  Frames(5);
  EXPECT_EQ(wheel->transform().localRotation(), frozen);
}

TEST_F(DrivingLooksTest, SkidMarksEmitWhileTheHeadingIsFarOffThePreviousVelocity) {
  auto* skids = car->GetComponent<SkidMarks>();
  Frames(1);
  Body()->SetVelocity({10, 0, 0});  // sideways
  // In this frame the saved velocity is still zero and the marks stay off; in the next one it is
  // the sideways velocity, 90 degrees from the heading, and they start.
  Frames(1);                        // compares against the velocity of the frame before
  for (const auto& trail : skids->trailRenderers) EXPECT_FALSE(trail->emitting);
  Frames(1);
  for (const auto& trail : skids->trailRenderers) EXPECT_TRUE(trail->emitting);
  Body()->SetVelocity({0, 0, 10});
  // Two frames for the same reason: the first still compares against the sideways velocity.
  Frames(2);
  for (const auto& trail : skids->trailRenderers) EXPECT_FALSE(trail->emitting);
}

TEST_F(DrivingLooksTest, EachContactPointLeavesOneDustPuffUpToFourThatGoOnceFaded) {
  GameObject* dustParent = engine::GameObject::Create("DustParticlesParent");
  auto* particles = car->GetComponent<ContactParticles>();
  Frames(1);
  // Six points at x = 0 to 5, two more than one contact may turn into dust.
  std::vector<engine::ContactPoint> points(6);
  for (size_t i = 0; i < points.size(); ++i) points[i].point = Vec3(float(i), 0, 0);
  engine::Collision collision;
  // The collision holds a view into the vector, which must stay alive and keep its size while the
  // collision is used. This first view covers a single point.
  collision.contacts = std::span<const engine::ContactPoint>(points.data(), 1);
  particles->OnCollisionEnter(collision);
  EXPECT_EQ(dustParent->childCount(), 1u);
  collision.contacts = std::span<const engine::ContactPoint>(points);
  particles->OnCollisionEnter(collision);
  // One puff from the first contact and four from the second. The last child, index 4, therefore
  // belongs to the fourth point, at x = 3.
  EXPECT_EQ(dustParent->childCount(), 5u);
  EXPECT_EQ(dustParent->GetChild(4)->transform().position(), Vec3(3, 0, 0));
  // One second is enough for the puffs to fade and take their objects with them, so the parent
  // doesn't fill up during a race.
  Frames(60);
  EXPECT_EQ(dustParent->childCount(), 0u);
}

TEST_F(DrivingLooksTest, BoostPlaysItsParticlesForTheirActiveTime) {
  auto* effect = car->GetComponent<BoostEffect>();
  auto* flame = car->FindChild("BoostParticles")->GetComponent<engine::ParticleSystem>();
  Frames(1);
  EXPECT_FALSE(flame->isEmitting());
  Movement()->Boost();
  // The car was at rest, so its forward speed after the boost is the boosting power itself.
  EXPECT_NEAR(Body()->velocity().z, Movement()->m_BoostingPower, 1e-4);
  EXPECT_TRUE(flame->isEmitting());
  // The active time is in seconds; times 60 it becomes frames, and two more cover rounding and the
  // frame in which the effect stops.
  Frames(static_cast<int>(effect->activeTime * 60.0f) + 2);
  EXPECT_FALSE(flame->isEmitting());
}

TEST_F(DrivingLooksTest, BoostReadOutStartsWithThreeOfItsIconsAvailable) {
  GameObject* row = engine::GameObject::Create("BoostIcons");
  for (int i = 0; i < 5; ++i)
    engine::GameObject::Create("Icon", row)->AddComponent<engine::Image>();
  // Added after the icons exist and given its two colours before the first frame, which is when
  // the icons are first coloured.
  auto* ui = row->AddComponent<BoostUI>();
  ui->AvailableColor = engine::Color::Green();
  ui->UnavailableColor = engine::Color::Black();
  Frames(1);
  // Reads the icons from left to right as flags, true for the available colour, so a whole row can
  // be compared at once.
  auto colours = [&] {
    std::vector<bool> available;
    for (auto* icon : row->GetComponentsInChildren<engine::Image>())
      available.push_back(icon->color == engine::Color::Green());
    return available;
  };
  EXPECT_EQ(colours(), (std::vector<bool>{true, true, true, false, false}));
  CarMovement::onBoostUpdate.Raise(1);
  EXPECT_EQ(colours(), (std::vector<bool>{true, false, false, false, false}));
  CarMovement::onBoostUpdate.Raise(9);  // more boosts than icons
  // A count of 9 fills the five icons and stops there, without reaching past the end of the row.
  EXPECT_EQ(colours(), std::vector<bool>(5, true));
  engine::Destroy(row);
  Frames(1);
  // The event is static and outlives the row. A binding left behind would call into a destroyed
  // object at the next boost update.
  EXPECT_EQ(CarMovement::onBoostUpdate.BindingCount(), 0u);
}

}  // namespace
