#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/core/Time.h"
#include "platform/physics/GroundEmulation.h"
#include "platform/physics/PhysicsWorld.h"

using engine::RigidbodyConstraints;
using engine::Vec3;

namespace {

constexpr RigidbodyConstraints kUpright =
    RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;

// Contact points in Bullet's manifolds that involve the body.
int BulletContactPoints(const engine::Rigidbody& body) {
  btDispatcher& dispatcher = *engine::PhysicsWorld::Current().dynamicsWorld().getDispatcher();
  int points = 0;
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    if (m->getBody0()->getUserPointer() == &body || m->getBody1()->getUserPointer() == &body)
      points += m->getNumContacts();
  }
  return points;
}

// Bullet's manifolds between the body and the collider, and their contact points.
struct BulletPair {
  int manifolds = 0, points = 0;
};
BulletPair BulletPairOf(const engine::Rigidbody& body, const engine::Collider& other) {
  btDispatcher& dispatcher = *engine::PhysicsWorld::Current().dynamicsWorld().getDispatcher();
  BulletPair pair;
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const void* a = m->getBody0()->getUserPointer();
    const void* b = m->getBody1()->getUserPointer();
    if ((a == &body && b == &other) || (a == &other && b == &body)) {
      ++pair.manifolds;
      pair.points += m->getNumContacts();
    }
  }
  return pair;
}

// The contacts that began and ended, in order, as "enter Ground", "exit Ground".
std::vector<std::string> BeginningsAndEnds(const ContactRecorder& log) {
  std::vector<std::string> out;
  for (const ContactRecorder::Entry& e : log.entries)
    if (e.kind == "enter" || e.kind == "exit") out.push_back(e.kind + " " + e.other);
  return out;
}

void Throttle(engine::Rigidbody& car) { car.AddForce(car.transform().forward() * 28500.0f); }

// The car's own steering: its heading turned directly.
void Turn(engine::Rigidbody& car, float degreesPerSecond) {
  car.transform().Rotate(Vec3(0, 1, 0), degreesPerSecond * engine::Time::deltaTime,
                         engine::Space::Self);
}

// What a driver does to a car before a step.
using Manoeuvre = std::function<void(engine::Rigidbody&, int step)>;

struct DriveCase {
  const char* name;
  Manoeuvre drive;
};

}  // namespace

// Cars as the game builds them: a box standing on its bottom face with the centre of mass
// there, turning only about the vertical, with tyres that grip. Each test drives a car held up
// by the emulated ground beside a twin on the real contact, far enough apart never to meet.
class GroundEmulationTest : public PhysicsTest {
 protected:
  static constexpr float kApart = 120.0f;

  engine::GameObject* FlatGround(const std::string& name = "Ground", const Vec3& at = Vec3(0.0f),
                                 const Vec3& size = Vec3(400, 1, 400)) {
    engine::GameObject* ground = engine::GameObject::Create(name);
    ground->transform().SetPosition(at);
    ground->AddComponent<engine::BoxCollider>(size, Vec3(0, -0.5f, 0))->SetFlatGround(true);
    return ground;
  }

  engine::Rigidbody* Car(const std::string& name, const Vec3& at, bool emulated) {
    engine::GameObject* car = engine::GameObject::Create(name);
    car->transform().SetPosition(at);
    auto* body = car->AddComponent<engine::Rigidbody>();
    body->SetMass(1300.0f);
    body->SetDrag(0.1f);
    body->SetAngularDrag(25.0f);
    body->SetConstraints(kUpright);
    body->SetCenterOfMass(Vec3(0.0f));
    body->SetEmulateGroundContact(emulated);
    auto* box = car->AddComponent<engine::BoxCollider>(Vec3(1.95f, 1.1f, 4.6f), Vec3(0, 0.55f, 0));
    engine::PhysicMaterial& tyres = box->material();
    tyres.staticFriction = tyres.dynamicFriction = 1.0f;
    tyres.bounciness = 0.1f;
    return body;
  }

  // A real car at `at` and a held one kApart further along x.
  void Twins(const Vec3& at = Vec3(0.0f)) {
    real = Car("Real", at - Vec3(kApart / 2, 0, 0), false);
    held = Car("Held", at + Vec3(kApart / 2, 0, 0), true);
    realLog = real->gameObject().AddComponent<ContactRecorder>();
    heldLog = held->gameObject().AddComponent<ContactRecorder>();
  }

  // Until both cars have settled on the ground and the held one is held; their logs start
  // afresh.
  void Settle() {
    Steps(30);
    heldLog->entries.clear();
    realLog->entries.clear();
  }

  // Where the held car is, seen from its twin's side.
  Vec3 HeldPosition() const { return held->transform().position() - Vec3(kApart, 0, 0); }

  engine::Rigidbody* real = nullptr;
  engine::Rigidbody* held = nullptr;
  ContactRecorder* realLog = nullptr;
  ContactRecorder* heldLog = nullptr;
};

TEST_F(GroundEmulationTest, HeldCarDrivesAsOnTheRealContactWithoutBulletContacts) {
  const DriveCase cases[] = {
      {"full throttle", [](engine::Rigidbody& car, int) { Throttle(car); }},
      {"full turn",
       [](engine::Rigidbody& car, int) {
         Throttle(car);
         Turn(car, 120.0f);
       }},
      {"slalom",
       [](engine::Rigidbody& car, int step) {
         Throttle(car);
         Turn(car, (step / 40) % 2 ? -150.0f : 150.0f);
       }},
      {"spin-out: a hard turn off the throttle, sliding",
       [](engine::Rigidbody& car, int step) {
         if (step < 100) Throttle(car);
         if (step >= 100 && step < 130) Turn(car, 400.0f);
       }},
      {"shoved sideways at speed",
       [](engine::Rigidbody& car, int step) {
         if (step == 60) car.SetVelocity(car.velocity() + car.transform().right() * 9.0f);
         Throttle(car);
       }},
      {"slippery tyres",
       [](engine::Rigidbody& car, int step) {
         car.GetComponent<engine::BoxCollider>()->material().dynamicFriction = 0.3f;
         Throttle(car);
         Turn(car, step < 120 ? 90.0f : -60.0f);
       }},
  };
  for (const DriveCase& c : cases) {
    SCOPED_TRACE(c.name);
    RestartEngine();
    FlatGround();
    Twins();
    Settle();
    // Over 5 s and up to 150 m the two stay within a hand's width and never differ in
    // velocity by what a player could feel. The real contact slips for a step now and then
    // (below), which costs its car up to 0.3 m/s for that step.
    for (int step = 0; step < 250; ++step) {
      c.drive(*real, step);
      c.drive(*held, step);
      Steps(1);
      ASSERT_LT(glm::distance(HeldPosition(), real->transform().position()), 0.25f) << step;
      ASSERT_LT(glm::distance(held->velocity(), real->velocity()), 0.4f) << step;
    }
    EXPECT_EQ(BulletContactPoints(*held), 0);
    EXPECT_GT(BulletContactPoints(*real), 0);
    // As its penetration dies away Bullet's box test can lose the real contact for a step, so
    // that car leaves the ground and lands again; the held one stays on it.
    EXPECT_EQ(BeginningsAndEnds(*heldLog), std::vector<std::string>{});
    EXPECT_EQ(heldLog->Count("stay"), 250);
  }
}

TEST_F(GroundEmulationTest, LandingsAndTheNextGroundBeginContactsAsTheRealOneDoes) {
  FlatGround("Near", {0, 0, -100}, {400, 1, 200});
  FlatGround("Far", {0, 0, 100}, {400, 1, 200});
  Twins({0, 0.6f, -30});
  // Dropped, then driven across the seam between the two grounds at z = 0.
  for (int step = 0; step < 200; ++step) {
    if (step > 50) {
      Throttle(*real);
      Throttle(*held);
    }
    Steps(1);
  }
  ASSERT_GT(held->transform().position().z, 10.0f);
  EXPECT_EQ(BeginningsAndEnds(*heldLog),
            (std::vector<std::string>{"enter Near", "enter Far", "exit Near"}));
  EXPECT_EQ(BulletContactPoints(*held), 0);
  // The landing's contact has its points on the ground, pushing the car up; going onto the
  // next ground, its front corners.
  for (const char* kind : {"enter", "stay"}) {
    const ContactRecorder::Entry& e = *heldLog->First(kind);
    ASSERT_FALSE(e.contacts.empty()) << kind;
    for (const engine::ContactPoint& p : e.contacts) {
      EXPECT_NEAR(p.point.y, 0.0f, 0.05f) << kind;
      EXPECT_NEAR(glm::distance(p.normal, Vec3(0, 1, 0)), 0.0f, 1e-3f) << kind;
    }
  }
  for (const ContactRecorder::Entry& e : heldLog->entries)
    if (e.kind == "enter" && e.other == "Far") {
      ASSERT_EQ(e.contacts.size(), 2u);
      for (const engine::ContactPoint& p : e.contacts) EXPECT_GT(p.point.z, 0.0f);
    }
}

TEST_F(GroundEmulationTest, WreckedCarTakesTheRealContactWithoutABumpOrANewContact) {
  FlatGround();
  Twins();
  Settle();
  ASSERT_EQ(BulletContactPoints(*held), 0);
  const float restingHeight = held->transform().position().y;
  // The wreck frees the car's turns (and the next step pushes it off the ground).
  held->SetConstraints(RigidbodyConstraints::None);
  for (int step = 0; step < 20; ++step) {
    Steps(1);
    ASSERT_NEAR(held->transform().position().y, restingHeight, 1e-3f) << step;
    ASSERT_LT(std::abs(held->velocity().y), 0.05f) << step;
  }
  EXPECT_GT(BulletContactPoints(*held), 0);
  EXPECT_EQ(BeginningsAndEnds(*heldLog), std::vector<std::string>{});
  // Upright again and settled, the emulation takes it back as quietly.
  held->SetConstraints(kUpright);
  Steps(engine::GroundEmulation::kSettleSteps + 1);
  EXPECT_EQ(BulletContactPoints(*held), 0);
  EXPECT_NEAR(held->transform().position().y, restingHeight, 1e-3f);
  EXPECT_EQ(BeginningsAndEnds(*heldLog), std::vector<std::string>{});
}

TEST_F(GroundEmulationTest, EverythingButAnUprightCarOnFlatGroundKeepsTheRealContact) {
  struct Case {
    const char* name;
    std::function<engine::Rigidbody*()> setUp;
  };
  const Case cases[] = {
      {"ground not marked flat",
       [this] {
         Ground();
         return Car("Car", {0, 0, 0}, true);
       }},
      {"ground tilted (a ramp)",
       [this] {
         FlatGround()->transform().SetRotation(glm::angleAxis(glm::radians(5.0f), Vec3(1, 0, 0)));
         engine::Rigidbody* car = Car("Car", {0, 0.5f, 0}, true);
         car->transform().SetRotation(glm::angleAxis(glm::radians(5.0f), Vec3(1, 0, 0)));
         return car;
       }},
      {"car tipped beyond a degree",
       [this] {
         FlatGround();
         engine::Rigidbody* car = Car("Car", {0, 0.1f, 0}, true);
         car->transform().SetRotation(glm::angleAxis(glm::radians(2.0f), Vec3(0, 0, 1)));
         return car;
       }},
      {"car free to tumble (a wreck)",
       [this] {
         FlatGround();
         engine::Rigidbody* car = Car("Car", {0, 0, 0}, true);
         car->SetConstraints(RigidbodyConstraints::None);
         return car;
       }},
      {"car not asking for it",
       [this] {
         FlatGround();
         return Car("Car", {0, 0, 0}, false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RestartEngine();
    engine::Rigidbody* car = c.setUp();
    Steps(30);
    EXPECT_GT(BulletContactPoints(*car), 0);
  }
}

TEST_F(GroundEmulationTest, HeldCarAsleepKeepsItsContactAndWakesWhenItsGroundMoves) {
  engine::GameObject* ground = FlatGround();
  Twins();
  Settle();
  Steps(170);
  ASSERT_TRUE(held->IsSleeping());
  EXPECT_EQ(BeginningsAndEnds(*heldLog), std::vector<std::string>{});
  ground->transform().SetPosition({1000, 0, 0});
  Steps(30);
  EXPECT_LT(held->transform().position().y, -0.5f);
  EXPECT_EQ(BeginningsAndEnds(*heldLog), std::vector<std::string>{"exit Ground"});
}

TEST_F(GroundEmulationTest, CarMeetingAWallHasItsRealGroundFromTheFirstStep) {
  engine::GameObject* ground = FlatGround();
  engine::GameObject* wall = engine::GameObject::Create("Wall");
  wall->transform().SetPosition({8, 0, 0});
  const auto& wallBox = *wall->AddComponent<engine::BoxCollider>(Vec3(1, 2, 10), Vec3(0, 1, 0));
  const auto& groundBox = *ground->GetComponent<engine::BoxCollider>();
  held = Car("Held", Vec3(0.0f), true);
  Steps(30);
  ASSERT_EQ(BulletPairOf(*held, groundBox).manifolds, 0);  // held up by the emulation
  // Driven into the wall again and again: each time the crash begins, Bullet solves it with
  // the ground's push and grip (the ground pair is worked, though its box test may find no
  // point in a step).
  int crashes = 0;
  bool touching = false;
  for (int step = 0; step < 60; ++step) {
    held->SetVelocity(Vec3(10, 0, 0));
    Steps(1);
    const bool wasTouching = std::exchange(touching, BulletPairOf(*held, wallBox).points > 0);
    if (!touching || wasTouching) continue;
    ++crashes;
    EXPECT_GT(BulletPairOf(*held, groundBox).manifolds, 0) << step;
  }
  EXPECT_GE(crashes, 2);
}
