/*
 * Checks how rigid bodies move under gravity, friction, forces, constraints and drag, and how they
 * follow transforms that a script changes. Most scenes come from the fixture's Ground and Box
 * helpers, run for a number of 0.02 s steps and compare the pose or velocity with a value worked
 * out by hand. RammedBoxTest and ExplosionTest add set-ups shared by their own tests. Where a
 * change must act at once, a raycast or a velocity is read before any further step is run.
 */
#include <cmath>

#include "PhysicsFixture.h"

using engine::ForceMode;
using engine::RigidbodyConstraints;
using engine::Vec3;

TEST_F(PhysicsTest, DroppedBoxComesToRestOnTheGround) {
  Ground();
  engine::Rigidbody* box = Box("Box", {0, 3, 0});
  // The fall of 2.5 m takes about 0.7 s, which leaves more than 2 s of the 3 s to settle.
  Steps(150);
  EXPECT_NEAR(box->transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(glm::length(box->velocity()), 0.0f, 0.01f);
  EXPECT_NEAR(box->transform().position().x, 0.0f, 1e-3f);
}

TEST_F(PhysicsTest, LowerDynamicFrictionSlidesFarther) {
  // The first box stays in the scene during the second run, so x keeps the two apart.
  auto slideDistance = [&](float friction, float x) {
    engine::Rigidbody* box = Box("Box", {x, 0.5f, 0});
    auto* collider = box->GetComponent<engine::BoxCollider>();
    collider->material().dynamicFriction = friction;
    Steps(1);
    box->SetVelocity({0, 0, 8});
    // The slippery box needs 8 / (0.4 * 9.81), about 2 s, to stop. 200 steps give it 4 s.
    Steps(200);
    return box->transform().position().z;
  };
  Ground();
  const float grippy = slideDistance(0.6f, -5);
  const float slippery = slideDistance(0.2f, 5);
  // Ground friction 0.6 averages to 0.6 and 0.4: v^2 / (2 mu g) = 5.4 m and 8.2 m.
  EXPECT_NEAR(grippy, 5.4f, 0.6f);
  EXPECT_NEAR(slippery, 8.2f, 0.8f);
}

TEST_F(PhysicsTest, PushedBoxSlidesStraightWithoutSpinning) {
  Ground();
  engine::Rigidbody* car = Box("Car", {0, 0.6f, 0}, {2, 1.2f, 4}, 1200.0f);
  // Only yaw stays free, and it is yaw that uneven friction under the box could build up.
  car->SetConstraints(RigidbodyConstraints::FreezeRotationX |
                      RigidbodyConstraints::FreezeRotationZ);
  for (int i = 0; i < 300; ++i) {
    // A force lasts for one step, so it is added again before each. 9000 N against about 7060 N of
    // friction leaves 1.6 m/s^2, or some 29 m in 6 s.
    car->AddForce(car->transform().forward() * 9000.0f);
    Steps(1);
  }
  EXPECT_GT(car->transform().position().z, 10.0f);
  EXPECT_LT(engine::Angle(car->transform().forward(), Vec3(0, 0, 1)), 5.0f);
  EXPECT_LT(std::abs(car->angularVelocity().y), 0.05f);
}

TEST_F(PhysicsTest, FrictionChangedWhileTouchingTakesEffect) {
  // 4 N on 1 kg: held by static friction 0.6 (5.9 N), not by the average with 0.1 (3.4 N).
  Ground();
  engine::Rigidbody* box = Box("Box", {0, 0.5f, 0});
  auto push = [&](int steps) {
    for (int i = 0; i < steps; ++i) {
      box->AddForce({4, 0, 0});
      Steps(1);
    }
  };
  push(30);
  EXPECT_NEAR(box->transform().position().x, 0.0f, 0.01f);
  engine::PhysicMaterial& grip = box->GetComponent<engine::BoxCollider>()->material();
  // The box is already at rest in contact here, so the new values must reach an existing contact
  // and not just the next one made.
  grip.staticFriction = grip.dynamicFriction = 0.1f;
  push(30);
  EXPECT_NEAR(box->transform().position().x, 0.1f, 0.03f);  // a = (4 - 3.4) N / 1 kg for 0.6 s
}

TEST_F(PhysicsTest, PrivateMaterialLeavesTheSharedOneAlone) {
  auto shared = std::make_shared<engine::PhysicMaterial>();
  shared->dynamicFriction = 0.5f;
  engine::Rigidbody* a = Box("A", {0, 0.5f, 0});
  engine::Rigidbody* b = Box("B", {3, 0.5f, 0});
  for (engine::Rigidbody* body : {a, b})
    body->GetComponent<engine::BoxCollider>()->SetSharedMaterial(shared);
  // Writing through material() gives this collider values of its own. Box b and the shared object
  // must still read 0.5.
  a->GetComponent<engine::BoxCollider>()->material().dynamicFriction = 0.1f;
  EXPECT_EQ(shared->dynamicFriction, 0.5f);
  EXPECT_EQ(b->GetComponent<engine::BoxCollider>()->effectiveMaterial().dynamicFriction, 0.5f);
  EXPECT_EQ(a->GetComponent<engine::BoxCollider>()->effectiveMaterial().dynamicFriction, 0.1f);
}

// Rams a box standing on the ground from the side, below its centre, with a heavy fast box.
class RammedBoxTest : public PhysicsTest {
 protected:
  engine::Rigidbody* target = nullptr;
  engine::Rigidbody* ram = nullptr;

  void SetUp() override {
    PhysicsTest::SetUp();
    Ground();
    target = Box("Target", {0, 1, 0}, {1, 2, 1}, 1.0f);
    // The ram is 0.6 m tall and the target's centre is 1 m up, so the blow lands low and tips the
    // target if it may rotate. 3 m separate their faces.
    ram = Box("Ram", {-4, 0.3f, 0}, {1, 0.6f, 1}, 20.0f);
    Steps(5);
  }

  // Compares the up axes, so turning about the vertical does not count: 0 is upright and 90 is
  // lying on its side.
  float TiltDegrees() const { return engine::Angle(target->transform().up(), Vec3(0, 1, 0)); }
};

TEST_F(RammedBoxTest, FrozenRotationKeepsItUpright) {
  target->SetConstraints(RigidbodyConstraints::FreezeRotationX |
                         RigidbodyConstraints::FreezeRotationZ);
  ram->SetVelocity({12, 0, 0});
  Steps(60);
  EXPECT_GT(target->transform().position().x, 2.0f);  // it was hit
  EXPECT_LT(TiltDegrees(), 1.0f);
}

TEST_F(RammedBoxTest, FreedConstraintsLetItTumble) {
  // Freezing first and running steps in that state shows that None really gives the rotation back.
  target->SetConstraints(RigidbodyConstraints::FreezeRotation);
  Steps(2);
  target->SetConstraints(RigidbodyConstraints::None);
  ram->SetVelocity({12, 0, 0});
  Steps(60);
  EXPECT_GT(TiltDegrees(), 30.0f);
}

TEST_F(PhysicsTest, FrozenPositionAxisDoesNotMove) {
  engine::Rigidbody* box = Box("Box", {0, 5, 0});
  box->SetConstraints(RigidbodyConstraints::FreezePositionY);
  box->AddForce({10, 0, 0}, ForceMode::Impulse);
  // In these 0.4 s gravity would pull a free body down by almost 0.8 m, while the impulse carries
  // it about 4 m along x.
  Steps(20);
  EXPECT_FLOAT_EQ(box->transform().position().y, 5.0f);
  EXPECT_GT(box->transform().position().x, 1.0f);
}

TEST_F(PhysicsTest, ForceModesScaleWithMassAndTime) {
  struct Case {
    ForceMode mode;
    float expectedSpeed;  // after one step of a 10 N push on a 2 kg body
  };
  // Force is divided by mass and spread over time, Acceleration skips the mass, Impulse skips the
  // time and VelocityChange skips both: 0.1, 0.2, 5 and 10 m/s.
  const Case cases[] = {{ForceMode::Force, 10.0f / 2 * kStep},
                        {ForceMode::Acceleration, 10.0f * kStep},
                        {ForceMode::Impulse, 10.0f / 2},
                        {ForceMode::VelocityChange, 10.0f}};
  float z = 0;
  for (const Case& c : cases) {
    // Each body gets its own lane 5 m further along z, so those already flying along x cannot
    // touch it.
    engine::Rigidbody* body = Box("Body", {0, 10, z += 5}, Vec3(1.0f), 2.0f);
    body->SetUseGravity(false);
    Steps(1);
    body->AddForce({10, 0, 0}, c.mode);
    Steps(1);
    EXPECT_NEAR(body->velocity().x, c.expectedSpeed, 1e-4f) << int(c.mode);
  }
}

TEST_F(PhysicsTest, DragSlowsLikeUnityDamping) {
  engine::Rigidbody* body = Box("Body", {0, 10, 0});
  body->SetUseGravity(false);
  body->SetDrag(2.0f);
  body->SetVelocity({10, 0, 0});
  Steps(10);
  // Each step multiplies the speed by 1 - 2 * 0.02 = 0.96, giving 6.65 m/s after ten. Exponential
  // decay would give 6.70, which the tolerance rejects.
  EXPECT_NEAR(body->velocity().x, 10.0f * std::pow(1.0f - 2.0f * kStep, 10.0f), 1e-3f);
}

// Explosion pushes, measured as the velocity change of a 1 kg body from an impulse of 10.
class ExplosionTest : public PhysicsTest {
 protected:
  // No step follows the push, because an impulse must show in the velocity at once. With 1 kg, the
  // result in m/s equals the impulse that arrived.
  Vec3 PushAt(const Vec3& position, float radius, float upwardsModifier = 0.0f) {
    engine::Rigidbody* body = Box("Body", position);
    body->SetUseGravity(false);
    Steps(1);
    body->AddExplosionForce(10.0f, {0, 0, 0}, radius, upwardsModifier, ForceMode::Impulse);
    return body->velocity();
  }
};

// A radius of 0 means no falloff here, not a blast that reaches nothing.
TEST_F(ExplosionTest, RadiusZeroPushesWithFullForceAtAnyDistance) {
  const Vec3 v = PushAt({500, 0, 0}, 0.0f);
  EXPECT_NEAR(v.x, 10.0f, 1e-4f);
  EXPECT_NEAR(v.y, 0.0f, 1e-4f);
}

TEST_F(ExplosionTest, BodyBeyondTheRadiusIsUntouched) {
  EXPECT_EQ(PushAt({0, 0, 8.5f}, 8.0f), Vec3(0.0f));
}

TEST_F(ExplosionTest, ForceFallsOffLinearlyWithDistance) {
  // 10 * (1 - 2 / 8) = 7.5. The distance is taken to the body's centre: its near face, at 1.5 m,
  // would give 8.1.
  EXPECT_NEAR(PushAt({2, 0, 0}, 8.0f).x, 7.5f, 1e-4f);
  EXPECT_NEAR(PushAt({0, 0, -6}, 8.0f).z, -2.5f, 1e-4f);
}

TEST_F(ExplosionTest, UpwardsModifierLifts) {
  // The modifier lowers the point the push comes from but not the distance used for falloff. That
  // stays 4 m, so the strength is 10 * (1 - 4 / 8) = 5.
  const Vec3 v = PushAt({4, 0, 0}, 8.0f, 4.0f);
  EXPECT_NEAR(v.x, v.y, 1e-4f);  // from 4 m below the centre: 45 degrees up
  EXPECT_NEAR(glm::length(v), 5.0f, 1e-4f);
}

TEST_F(PhysicsTest, YawSetByScriptTurnsAMovingBodyAndKeepsItsSpeed) {
  // With no friction on either surface, a change of speed could come only from the turn itself.
  auto ice = std::make_shared<engine::PhysicMaterial>(engine::PhysicMaterial{"Ice", 0, 0, 0});
  Ground()->GetComponent<engine::BoxCollider>()->SetSharedMaterial(ice);
  engine::Rigidbody* car = Box("Car", {0, 0.6f, 0}, {2, 1.2f, 4}, 1200.0f);
  car->SetConstraints(RigidbodyConstraints::FreezeRotationX |
                      RigidbodyConstraints::FreezeRotationZ);
  car->GetComponent<engine::BoxCollider>()->SetSharedMaterial(ice);
  Steps(5);
  car->SetVelocity({0, 0, 20});
  Steps(1);
  const float speed = glm::length(car->velocity());
  car->transform().SetRotation(engine::Euler(0, 90, 0));
  // The body turned at once: the pose is not overwritten by the next step's write-back.
  Steps(1);
  EXPECT_NEAR(engine::EulerAngles(car->transform().rotation()).y, 90.0f, 0.01f);
  EXPECT_NEAR(glm::length(car->velocity()), speed, 1e-3f);
  // Two steps at 20 m/s cover 0.8 m, so the turn must not cost the body a step of movement.
  EXPECT_GT(car->transform().position().z, 0.7f);
}

TEST_F(PhysicsTest, PositionSetByScriptMovesTheBodyAtOnce) {
  engine::Rigidbody* body = Box("Body", {0, 10, 0});
  Steps(3);
  body->transform().SetPosition({50, 10, 0});
  engine::RaycastHit hit;
  // There is no step between the move and this ray, so queries must already see the new place.
  ASSERT_TRUE(engine::Physics::Raycast({50, 20, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.rigidbody, body);
  Steps(1);
  // The step must carry on from the new position and not bring back the simulated one near x = 0.
  EXPECT_NEAR(body->transform().position().x, 50.0f, 1e-4f);
}

// A body on a child object goes where its parent is put, at once, however the parent is moved;
// so does a static collider (an arena block's walls go with the block).
TEST_F(PhysicsTest, MovingTheParentOfABodyOrAStaticColliderMovesIt) {
  struct Case {
    const char* change;
    void (*apply)(engine::GameObject& holder, engine::GameObject& elsewhere);
    // Where the box ends up in the world. It starts at (1, 10, 0), 1 m along the holder's x axis,
    // and a yaw of 90 degrees swings that offset to -z.
    Vec3 expected;
  };
  const Case cases[] = {
      {"moved",
       [](engine::GameObject& h, engine::GameObject&) {
         h.transform().SetPosition({40, 10, 0});
       },
       {41, 10, 0}},
      {"turned",
       [](engine::GameObject& h, engine::GameObject&) {
         h.transform().SetRotation(engine::Euler(0, 90, 0));
       },
       {0, 10, -1}},
      {"moved under another parent",
       [](engine::GameObject& h, engine::GameObject& e) {
         // Moves Top, two levels above the box. False keeps its local pose, so the box lands at
         // -20 + 0 + 1 = -19.
         h.transform().parent()->gameObject().SetParent(&e, false);
       },
       {-19, 10, 0}},
  };
  for (const bool withBody : {true, false})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.change) + (withBody ? ", a body" : ", a static collider"));
      // A box left over from the case before could stop the ray, so each case starts with an empty
      // scene.
      RestartEngine();
      engine::GameObject* top = engine::GameObject::Create("Top");
      engine::GameObject* holder = engine::GameObject::Create("Holder", top);
      holder->transform().SetPosition({0, 10, 0});
      engine::GameObject* elsewhere = engine::GameObject::Create("Elsewhere");
      elsewhere->transform().SetPosition({-20, 0, 0});
      engine::GameObject* box = engine::GameObject::Create("Box", holder);
      box->transform().SetLocalPosition({1, 0, 0});
      if (withBody) box->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
      auto* collider = box->AddComponent<engine::BoxCollider>();
      Steps(2);
      c.apply(*holder, *elsewhere);
      engine::RaycastHit hit;
      ASSERT_TRUE(engine::Physics::Raycast(c.expected + Vec3(0, 5, 0), {0, -1, 0}, hit));
      EXPECT_EQ(hit.collider, collider) << "it is there before the next step";
      Steps(1);
      const Vec3 at = box->transform().position();
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(at[i], c.expected[i], 1e-3f) << "axis " << i;
    }
}

TEST_F(PhysicsTest, ChildCollidersJoinTheParentBody) {
  Ground();
  engine::GameObject* root = engine::GameObject::Create("Dumbbell");
  root->transform().SetPosition({0, 3, 0});
  auto* body = root->AddComponent<engine::Rigidbody>();
  for (float x : {-2.0f, 2.0f}) {
    engine::GameObject* end = engine::GameObject::Create("End", root);
    end->transform().SetLocalPosition({x, 0, 0});
    end->AddComponent<engine::BoxCollider>();
  }
  Steps(150);
  // Both ends rest on the ground: the body is one rigid piece spanning both.
  EXPECT_NEAR(root->transform().position().y, 0.5f, 0.02f);
  // A body holding only one end would tip over, so level axes show that both ends carry it.
  EXPECT_NEAR(engine::Angle(root->transform().right(), Vec3(1, 0, 0)), 0.0f, 1.0f);
  // Equal ends at -2 and 2 balance, which keeps the centre of mass in the middle.
  EXPECT_NEAR(body->centerOfMass().x, 0.0f, 1e-5f);
}

TEST_F(PhysicsTest, KinematicBodyPushesWithoutYielding) {
  Ground();
  engine::Rigidbody* pusher = Box("Pusher", {-3, 1, 0}, {1, 2, 2}, 100.0f);
  pusher->SetIsKinematic(true);
  engine::Rigidbody* crate = Box("Crate", {0, 0.5f, 0});
  for (int i = 0; i < 60; ++i) {
    // Moved by its transform, not by a velocity: 60 steps of 0.1 m take it from -3 to 3.
    pusher->transform().Translate({0.1f, 0, 0}, engine::Space::World);
    Steps(1);
  }
  EXPECT_NEAR(pusher->transform().position().x, 3.0f, 1e-4f);
  EXPECT_NEAR(pusher->transform().position().y, 1.0f, 1e-4f);  // no gravity, no push back
  // The pusher's front face ends at 3.5, so a crate pushed ahead of it has its centre near 4.
  EXPECT_GT(crate->transform().position().x, 3.4f);
}

TEST_F(PhysicsTest, TimeScaleSlowsTheSteps) {
  engine::Rigidbody* body = Box("Body", {0, 0, 0});
  body->SetUseGravity(false);
  body->SetVelocity({1, 0, 0});
  engine::Time::timeScale = 0.0f;
  Frames(30);
  EXPECT_EQ(body->transform().position().x, 0.0f);
  engine::Time::timeScale = 0.5f;
  Frames(60);  // one second of real time, half a second of game time
  // The half second may end just before or after a step, so the tolerance allows for one step of
  // 0.02 m.
  EXPECT_NEAR(body->transform().position().x, 0.5f, 0.021f);
}
