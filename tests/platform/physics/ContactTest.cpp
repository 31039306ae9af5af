#include <set>

#include "PairProbe.h"
#include "PhysicsFixture.h"

using engine::Vec3;

TEST_F(PhysicsTest, CollisionEnterReachesBothObjectsWithContactPoints) {
  auto* groundLog = Ground()->AddComponent<ContactRecorder>();
  engine::Rigidbody* box = Box("Box", {0, 1, 0});
  auto* boxLog = box->gameObject().AddComponent<ContactRecorder>();
  Steps(60);

  ASSERT_EQ(boxLog->Count("enter"), 1);
  ASSERT_EQ(groundLog->Count("enter"), 1);
  const ContactRecorder::Entry& onBox = *boxLog->First("enter");
  const ContactRecorder::Entry& onGround = *groundLog->First("enter");
  EXPECT_EQ(onBox.other, "Ground");
  EXPECT_EQ(onBox.otherBody, nullptr);
  EXPECT_EQ(onGround.other, "Box");
  EXPECT_EQ(onGround.otherBody, box);
  ASSERT_FALSE(onBox.contacts.empty());
  ASSERT_EQ(onBox.contacts.size(), onGround.contacts.size());
  for (const engine::ContactPoint& p : onBox.contacts) {
    EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
    EXPECT_NEAR(glm::distance(p.normal, Vec3(0, 1, 0)), 0.0f, 1e-3f);  // towards the box
  }
  EXPECT_NEAR(glm::distance(onGround.contacts[0].normal, Vec3(0, -1, 0)), 0.0f, 1e-3f);
  // Dropped half a metre: it hits at about sqrt(2 g h) = 3.1 m/s.
  EXPECT_NEAR(onBox.relativeVelocity.y, 3.1f, 0.3f);
  EXPECT_NEAR(onGround.relativeVelocity.y, -3.1f, 0.3f);
  EXPECT_GT(boxLog->Count("stay"), 30);
  EXPECT_EQ(boxLog->Count("exit"), 0);

  box->transform().SetPosition({0, 10, 0});
  Steps(1);
  EXPECT_EQ(boxLog->Count("exit", "Ground"), 1);
  EXPECT_EQ(groundLog->Count("exit", "Box"), 1);
  Steps(5);
  EXPECT_EQ(boxLog->Count("enter"), 1);
  EXPECT_EQ(boxLog->Count("exit"), 1);
}

TEST_F(PhysicsTest, CollisionOnAChildColliderReachesTheBodyObjectToo) {
  Ground();
  engine::GameObject* car = engine::GameObject::Create("Car");
  car->transform().SetPosition({0, 1, 0});
  car->AddComponent<engine::Rigidbody>();
  auto* carLog = car->AddComponent<ContactRecorder>();
  engine::GameObject* hull = engine::GameObject::Create("Hull", car);
  hull->AddComponent<engine::BoxCollider>();
  auto* hullLog = hull->AddComponent<ContactRecorder>();
  Steps(60);
  EXPECT_EQ(carLog->Count("enter", "Ground"), 1);
  EXPECT_EQ(hullLog->Count("enter", "Ground"), 1);
}

// Contact methods are only sent to classes that override them: each of these overrides one,
// the second through a base class, and an object with neither hears nothing.
struct ExitCounter : engine::ComponentOf<ExitCounter> {
  int exits = 0;
  void OnCollisionExit(const engine::Collision&) override { ++exits; }
};
struct CountsExitsToo : engine::ComponentOf<CountsExitsToo, ExitCounter> {};

TEST_F(PhysicsTest, ContactMethodsReachClassesThatOverrideOnlyOne) {
  auto* groundExits = Ground()->AddComponent<ExitCounter>();
  engine::Rigidbody* box = Box("Box", {0, 0.5f, 0});
  auto* boxExits = box->gameObject().AddComponent<CountsExitsToo>();
  Box("Mute", {5, 0.5f, 0});
  Steps(5);
  box->transform().SetPosition({0, 10, 0});
  Steps(1);
  EXPECT_EQ(groundExits->exits, 1);
  EXPECT_EQ(boxExits->exits, 1);
}

TEST_F(PhysicsTest, DeactivatedObjectEndsItsContacts) {
  auto* groundLog = Ground()->AddComponent<ContactRecorder>();
  engine::Rigidbody* box = Box("Box", {0, 0.5f, 0});
  Steps(5);
  ASSERT_EQ(groundLog->Count("enter", "Box"), 1);
  box->gameObject().SetActive(false);
  Steps(1);
  EXPECT_EQ(groundLog->Count("exit", "Box"), 1);
  box->gameObject().SetActive(true);
  Steps(1);
  EXPECT_EQ(groundLog->Count("enter", "Box"), 2);
}

// Removes its object in Update and looks whether a ray still finds it before the frame ends.
struct RemoveInUpdate : engine::ComponentOf<RemoveInUpdate> {
  static inline bool hitBeforeEnd = false;
  void Update() override {
    engine::Destroy(&gameObject());
    hitBeforeEnd = engine::Physics::Raycast({0, 20, 0}, {0, -1, 0}, 30.0f, engine::kAllLayers,
                                            engine::QueryTriggerInteraction::Ignore);
  }
};

// A box that slides through a trigger zone at constant speed, without gravity.
class TriggerTest : public PhysicsTest {
 protected:
  engine::Rigidbody* Runner(const Vec3& position, const Vec3& velocity) {
    engine::Rigidbody* body = Box("Runner", position);
    body->SetUseGravity(false);
    body->SetVelocity(velocity);
    return body;
  }
  engine::GameObject* Zone(const Vec3& position, engine::GameObject* parent = nullptr) {
    engine::GameObject* zone = engine::GameObject::Create("Zone", parent);
    zone->transform().SetPosition(position);
    zone->AddComponent<engine::BoxCollider>(Vec3(2.0f))->SetIsTrigger(true);
    return zone;
  }
};

TEST_F(TriggerTest, EnterAndExitOnceEachWithTheRightObject) {
  auto* zoneLog = Zone({0, 5, 0})->AddComponent<ContactRecorder>();
  engine::Rigidbody* runner = Runner({-5, 5, 0}, {10, 0, 0});
  auto* runnerLog = runner->gameObject().AddComponent<ContactRecorder>();
  Steps(60);
  // Through and out the other side, at full speed: a trigger never pushes.
  EXPECT_NEAR(runner->velocity().x, 10.0f, 1e-4f);
  EXPECT_GT(runner->transform().position().x, 3.0f);
  EXPECT_EQ(zoneLog->Count("trigger enter", "Runner"), 1);
  EXPECT_EQ(zoneLog->Count("trigger exit", "Runner"), 1);
  EXPECT_EQ(runnerLog->Count("trigger enter", "Zone"), 1);
  EXPECT_EQ(runnerLog->Count("trigger exit", "Zone"), 1);
  EXPECT_EQ(zoneLog->Count("enter") + runnerLog->Count("enter"), 0);
}

TEST_F(TriggerTest, TriggerChildOfAMovingBodyFollowsItAndSkipsTheLayersItExcludes) {
  engine::Rigidbody* car = Runner({-10, 5, 0}, {10, 0, 0});
  car->gameObject().SetName("Car");
  auto* carLog = car->gameObject().AddComponent<ContactRecorder>();
  engine::GameObject* zone = Zone({-10, 5, 0}, &car->gameObject());
  auto* zoneLog = zone->AddComponent<ContactRecorder>();
  constexpr int kExcluded = 5;
  zone->GetComponent<engine::BoxCollider>()->SetExcludeLayers(1u << kExcluded);
  // Inside the zone's reach, not the car's: a static post, a body standing still, and a post
  // and a body on the excluded layer. A body the car never reaches.
  auto place = [](engine::GameObject* object, const Vec3& position, int layer) {
    object->transform().SetPosition(position);
    object->SetLayer(layer);
    return object->AddComponent<ContactRecorder>();
  };
  auto* postLog = place(engine::GameObject::Create("Post"), {0, 5, 1.2f}, 0);
  postLog->gameObject().AddComponent<engine::BoxCollider>();
  auto* hiddenPostLog = place(engine::GameObject::Create("HiddenPost"), {-2, 5, -1.2f}, kExcluded);
  hiddenPostLog->gameObject().AddComponent<engine::BoxCollider>();
  for (const char* name : {"Standing", "HiddenStanding"}) {
    engine::Rigidbody* body = Box(name, {2, 5, name[0] == 'S' ? 1.2f : -1.2f});
    body->SetUseGravity(false);
    body->gameObject().SetLayer(name[0] == 'S' ? 0 : kExcluded);
  }
  Box("Far", {0, 5, 30})->SetUseGravity(false);
  // Two more triggers, that the car's box passes through but the zone never meets: one lying
  // still and one carried by a body of its own.
  Zone({5, 5, 1.2f})->SetName("StillZone");
  engine::GameObject* carrier = engine::GameObject::Create("Carrier");
  carrier->transform().SetPosition({5, 5, -1.2f});
  carrier->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
  Zone({5, 5, -1.2f}, carrier)->SetName("CarriedZone");
  Steps(10);
  EXPECT_EQ(zoneLog->Count("trigger enter"), 0);  // never with its own body
  // What the zone excludes, and other triggers, are not even paired with it.
  std::set<std::string> paired;
  for (int i = 0; i < 60; ++i) {
    Steps(1);
    const std::set<std::string> now = PairedWith(*zone->GetComponent<engine::BoxCollider>());
    paired.insert(now.begin(), now.end());
  }
  EXPECT_EQ(paired, (std::set<std::string>{"Post", "Standing"}));
  EXPECT_NEAR(car->velocity().x, 10.0f, 1e-4f);
  for (const char* name : {"Post", "Standing"}) {
    EXPECT_EQ(zoneLog->Count("trigger enter", name), 1) << name;
    EXPECT_EQ(zoneLog->Count("trigger exit", name), 1) << name;
    EXPECT_EQ(carLog->Count("trigger enter", name), 1) << name;
  }
  EXPECT_EQ(postLog->Count("trigger enter", "Zone"), 1);
  for (const char* name : {"HiddenPost", "HiddenStanding", "Far"})
    EXPECT_EQ(zoneLog->Count("trigger enter", name) + carLog->Count("trigger enter", name), 0)
        << name;
  for (const char* name : {"StillZone", "CarriedZone"}) {
    EXPECT_EQ(zoneLog->Count("trigger enter", name), 0) << name;
    EXPECT_EQ(carLog->Count("trigger enter", name), 1) << name;
  }
  EXPECT_EQ(hiddenPostLog->Count("trigger enter"), 0);
}

// A row of zones that meet only the default layer, crossed by a runner on it and by a crowd on
// another layer: the zones report the runner alone and are never paired with the crowd. Once one
// zone meets every layer, it reports the crowd as well. Rays still find the zones.
TEST_F(TriggerTest, ARowOfZonesMeetingOneLayerReportsWhatIsOnItAlone) {
  constexpr int kCrowdLayer = 3;
  constexpr int kZones = 12;
  constexpr uint32_t kAllButDefault = ~1u;
  std::vector<engine::GameObject*> zones;
  std::vector<ContactRecorder*> zoneLogs;
  for (int i = 0; i < kZones; ++i) {
    zones.push_back(Zone({4.0f * float(i), 5, 0}));
    zones.back()->GetComponent<engine::BoxCollider>()->SetExcludeLayers(kAllButDefault);
    zoneLogs.push_back(zones.back()->AddComponent<ContactRecorder>());
  }
  auto crowdRun = [&] {
    for (int i = 0; i < 3; ++i) {
      engine::Rigidbody* body = Runner({-9.0f - 4.0f * float(i), 5, 0}, {20, 0, 0});
      body->gameObject().SetName("Crowd" + std::to_string(i));
      body->gameObject().SetLayer(kCrowdLayer);
    }
  };
  engine::Rigidbody* runner = Runner({-5, 5, 0}, {20, 0, 0});
  crowdRun();
  std::set<std::string> paired;
  for (int step = 0; step < 150; ++step) {
    Steps(1);
    for (engine::GameObject* zone : zones) {
      const std::set<std::string> now = PairedWith(*zone->GetComponent<engine::BoxCollider>());
      paired.insert(now.begin(), now.end());
    }
  }
  EXPECT_EQ(paired, (std::set<std::string>{"Runner"}));
  for (int i = 0; i < kZones; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(zoneLogs[i]->Count("trigger enter", "Runner"), 1);
    EXPECT_EQ(zoneLogs[i]->Count("trigger exit", "Runner"), 1);
    EXPECT_EQ(zoneLogs[i]->Count("trigger enter"), 1);
  }
  EXPECT_NEAR(runner->velocity().x, 20.0f, 1e-4f);

  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast({8, 20, 0}, {0, -1, 0}, hit, 30.0f, engine::kAllLayers,
                                       engine::QueryTriggerInteraction::Collide));
  EXPECT_EQ(hit.collider, zones[2]->GetComponent<engine::BoxCollider>());
  EXPECT_FALSE(engine::Physics::Raycast({8, 20, 0}, {0, -1, 0}, hit, 30.0f, engine::kAllLayers,
                                        engine::QueryTriggerInteraction::Ignore));

  zones[5]->GetComponent<engine::BoxCollider>()->SetExcludeLayers(0);
  crowdRun();
  Steps(150);
  for (int i = 0; i < 3; ++i) {
    const std::string name = "Crowd" + std::to_string(i);
    EXPECT_EQ(zoneLogs[5]->Count("trigger enter", name), 1) << name;
    EXPECT_EQ(zoneLogs[5]->Count("trigger exit", name), 1) << name;
    EXPECT_EQ(zoneLogs[4]->Count("trigger enter", name), 0) << name;
  }

  // A zone moved to a layer that ignores the default one meets nothing more.
  constexpr int kAside = 7;
  engine::Physics::IgnoreLayerCollision(kAside, 0);
  zones[7]->SetLayer(kAside);
  Runner({-5, 5, 0}, {20, 0, 0})->gameObject().SetName("Second");
  Steps(150);
  EXPECT_EQ(zoneLogs[7]->Count("trigger enter", "Second"), 0);
  EXPECT_EQ(zoneLogs[8]->Count("trigger enter", "Second"), 1);
  EXPECT_EQ(zoneLogs[8]->Count("trigger exit", "Second"), 1);
}

// A trigger left behind when only its body goes, beside triggers removed in the same frame:
// the ones that stay keep reporting from where they are.
TEST_F(TriggerTest, TriggersStayInTheWorldWhenTheirBodyAndTheirNeighboursGo) {
  engine::GameObject* carrierObject = engine::GameObject::Create("Carrier");
  carrierObject->transform().SetPosition({0, 5, 0});
  auto* carrier = carrierObject->AddComponent<engine::Rigidbody>();
  carrier->SetUseGravity(false);
  engine::GameObject* kept = Zone({0, 5, 0}, carrierObject);
  auto* keptLog = kept->AddComponent<ContactRecorder>();
  std::vector<engine::GameObject*> going;
  going.reserve(5);
  for (int i = 0; i < 5; ++i) going.push_back(Zone({4.0f * float(i + 1), 5, -20}));
  auto* lastLog = Zone({0, 5, 20})->AddComponent<ContactRecorder>();
  Steps(2);
  engine::Destroy(carrier);
  for (engine::GameObject* zone : going) engine::Destroy(zone);
  Steps(2);
  EXPECT_EQ(engine::PhysicsWorld::Current().bodyCount(), 0u);

  engine::Rigidbody* runner = Runner({-5, 5, 0}, {10, 0, 0});
  Steps(60);
  runner->transform().SetPosition({-5, 5, 20});
  Steps(60);
  EXPECT_EQ(keptLog->Count("trigger enter", "Runner"), 1);
  EXPECT_EQ(keptLog->Count("trigger exit", "Runner"), 1);
  EXPECT_EQ(lastLog->Count("trigger enter", "Runner"), 1);
  EXPECT_EQ(lastLog->Count("trigger exit", "Runner"), 1);
}

TEST_F(TriggerTest, TriggerWithoutABodyMovedWithItsParentMeetsWhatIsWhereItGoes) {
  engine::GameObject* holder = engine::GameObject::Create("Holder");
  auto* zoneLog = Zone({0, 5, 40}, holder)->AddComponent<ContactRecorder>();
  engine::Rigidbody* runner = Runner({-5, 5, 0}, {10, 0, 0});
  Steps(30);  // the zone lies still off the runner's path
  EXPECT_EQ(zoneLog->Count("trigger enter"), 0);
  holder->transform().SetPosition(runner->transform().position() + Vec3(5, -5, -40));
  Steps(60);
  EXPECT_EQ(zoneLog->Count("trigger enter", "Runner"), 1);
  EXPECT_EQ(zoneLog->Count("trigger exit", "Runner"), 1);
}

TEST_F(TriggerTest, RemovedObjectLeavesAtTheEndOfTheFrameWithoutEvents) {
  auto* zoneLog = Zone({0, 5, 0})->AddComponent<ContactRecorder>();
  engine::Rigidbody* runner = Runner({0, 5, 0}, {0, 0, 0});
  Steps(2);
  ASSERT_EQ(zoneLog->Count("trigger enter", "Runner"), 1);

  // Removed during the frame: still there until the frame ends.
  runner->gameObject().AddComponent<RemoveInUpdate>();
  Steps(1);
  EXPECT_TRUE(RemoveInUpdate::hitBeforeEnd);
  EXPECT_FALSE(engine::Physics::Raycast({0, 20, 0}, {0, -1, 0}, 30.0f, engine::kAllLayers,
                                        engine::QueryTriggerInteraction::Ignore));
  Steps(5);
  EXPECT_EQ(zoneLog->Count("trigger exit"), 0);
  EXPECT_EQ(engine::PhysicsWorld::Current().bodyCount(), 0u);
}

// A body about to ram another, and what is marked for removal before the step that would bring
// them together. Gravity is off so that nothing else touches.
class MarkedForRemovalTest : public PhysicsTest {
 protected:
  engine::Rigidbody* Floating(const std::string& name, const Vec3& position,
                              const Vec3& velocity = Vec3(0.0f)) {
    engine::Rigidbody* body = Box(name, position);
    body->SetUseGravity(false);
    body->SetVelocity(velocity);
    return body;
  }
};

// What a going object looks like late in its last frame: where it is and what it heard.
struct LastLook : engine::ComponentOf<LastLook> {
  Vec3* position = nullptr;
  size_t* heard = nullptr;
  void LateUpdate() override {
    *position = transform().position();
    *heard = GetComponent<ContactRecorder>()->entries.size();
  }
};

// Marked between frames, as a control pressed before the frame's steps marks it: from the next
// step on it neither pushes nor is pushed, is not moved and reports nothing, yet stays in the
// scene until the frame ends.
TEST_F(MarkedForRemovalTest, ObjectMarkedBeforeAStepTakesNoPartInIt) {
  struct Case {
    const char* name;
    bool removeRammer;  // else the car it rams goes
    bool carIsTrigger;
  };
  for (const Case& c : {Case{"rammer goes", true, false}, Case{"car goes", false, false},
                        Case{"rammer goes, car's zone", true, true}}) {
    SCOPED_TRACE(c.name);
    RestartEngine();
    engine::Rigidbody* car = Floating("Car", {0, 5, 0});
    if (c.carIsTrigger) car->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
    engine::Rigidbody* rammer = Floating("Rammer", {-1.3f, 5, 0}, {20, 0, 0});
    auto* carLog = car->gameObject().AddComponent<ContactRecorder>();
    auto* rammerLog = rammer->gameObject().AddComponent<ContactRecorder>();
    Steps(1);  // one step short of touching (0.3 apart at 0.4 per step)
    ASSERT_TRUE(carLog->entries.empty());

    engine::Rigidbody* going = c.removeRammer ? rammer : car;
    engine::Rigidbody* staying = c.removeRammer ? car : rammer;
    const ContactRecorder* stayingLog = c.removeRammer ? carLog : rammerLog;
    const Vec3 goingAt = going->transform().position();
    const Vec3 stayingVelocity = staying->velocity();
    Vec3 lastPosition(0.0f);
    size_t heard = 0;
    auto* look = going->gameObject().AddComponent<LastLook>();
    look->position = &lastPosition;
    look->heard = &heard;
    engine::Destroy(&going->gameObject());
    Steps(1);
    EXPECT_EQ(lastPosition, goingAt) << "not moved by the step";
    EXPECT_EQ(heard, 0u);
    EXPECT_EQ(staying->velocity(), stayingVelocity) << "not pushed";
    EXPECT_TRUE(stayingLog->entries.empty());
    Steps(3);
    EXPECT_EQ(engine::PhysicsWorld::Current().bodyCount(), 1u);
    EXPECT_TRUE(stayingLog->entries.empty()) << "no exit either";
  }
}

// Destroys its object when it first touches something.
struct DestroyOnContact : engine::ComponentOf<DestroyOnContact> {
  void OnCollisionEnter(const engine::Collision&) override { engine::Destroy(&gameObject()); }
};

// Marked during a step's callbacks: the rest of that step still reaches it (two police cars
// that crash both die), the frame's next step does not.
TEST_F(MarkedForRemovalTest, ObjectMarkedInAStepIsGoneFromTheFramesNextStep) {
  engine::Rigidbody* car = Floating("Car", {0, 5, 0});
  engine::Rigidbody* rammer = Floating("Rammer", {-1.1f, 5, 0}, {10, 0, 0});
  rammer->gameObject().AddComponent<DestroyOnContact>();
  auto* carLog = car->gameObject().AddComponent<ContactRecorder>();
  Frames(1, 2 * kStep);  // two steps: they touch in the first
  EXPECT_EQ(carLog->Count("enter", "Rammer"), 1);
  EXPECT_EQ(carLog->Count("stay"), 0);
  EXPECT_EQ(carLog->Count("exit"), 0);
}
