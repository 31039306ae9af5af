/*
 * Checks which colliders may touch and which ones a spatial query may see, judged by layer,
 * trigger flag and distance. LayerTest names one extra layer, then rests or drops boxes on the
 * ground slab while that layer's pairing with layer 0 is switched off. QueryTest builds on it with
 * a fixed row of static colliders and aims spheres and rays at them. Each SetUp runs its base
 * first, because the layer name and the row are put into the world the base has prepared.
 */
#include "PhysicsFixture.h"

using engine::LayerMask;
using engine::Physics;
using engine::QueryTriggerInteraction;
using engine::Vec3;

class LayerTest : public PhysicsTest {
 protected:
  // A layer number is also a bit position, so this layer's mask is 1 << 8 = 256.
  static constexpr int kGhost = 8;
  void SetUp() override {
    PhysicsTest::SetUp();
    engine::PhysicsWorld::Current().SetLayerName(kGhost, "Ghost");
  }
};

TEST_F(LayerTest, NamesAndMasks) {
  EXPECT_EQ(LayerMask::NameToLayer("Ghost"), kGhost);
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("Nowhere"), -1);
  EXPECT_EQ(LayerMask::LayerToName(kGhost), "Ghost");
  // An unknown name looks up as -1, which is no valid shift, so GetMask has to skip it. Here the
  // result is 1 + 256 = 257.
  EXPECT_EQ(LayerMask::GetMask({"Default", "Ghost", "Nowhere"}), (1u << 0) | (1u << kGhost));
}

TEST_F(LayerTest, LayersThatDoNotCollidePassThroughWithoutEvents) {
  auto* groundLog = Ground()->AddComponent<ContactRecorder>();
  // The pair has no order: it is set as (8, 0) and read back as (0, 8).
  Physics::IgnoreLayerCollision(kGhost, 0);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, kGhost));
  engine::Rigidbody* ghost = Box("Ghost", {0, 2, 0});
  ghost->gameObject().SetLayer(kGhost);
  engine::Rigidbody* solid = Box("Solid", {3, 2, 0});
  Steps(100);
  // 100 steps are 2 s, enough to fall nearly 20 m, while the box left on layer 0 stops with its
  // centre half its height above the slab.
  EXPECT_LT(ghost->transform().position().y, -5.0f);
  EXPECT_NEAR(solid->transform().position().y, 0.5f, 0.02f);
  EXPECT_EQ(groundLog->Count("enter", "Ghost"), 0);
  EXPECT_EQ(groundLog->Count("enter", "Solid"), 1);
}

TEST_F(LayerTest, IgnoringLayersAtRunTimeDropsTouchingPairs) {
  auto* groundLog = Ground()->AddComponent<ContactRecorder>();
  engine::Rigidbody* box = Box("Box", {0, 0.5f, 0});
  box->gameObject().SetLayer(kGhost);
  Steps(10);
  // The contact must exist first, or the exit counted below would prove nothing.
  ASSERT_EQ(groundLog->Count("enter", "Box"), 1);
  Physics::IgnoreLayerCollision(kGhost, 0);
  Steps(30);
  // Dropping the pair has to report an exit even though the boxes never moved apart by themselves.
  EXPECT_EQ(groundLog->Count("exit", "Box"), 1);
  EXPECT_LT(box->transform().position().y, -0.5f);
  Physics::IgnoreLayerCollision(kGhost, 0, false);
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(kGhost, 0));
}

TEST_F(LayerTest, LayerChangedAtRunTimeTakesEffectAtTheNextStep) {
  Ground();
  Physics::IgnoreLayerCollision(kGhost, 0);
  engine::Rigidbody* box = Box("Box", {0, 0.5f, 0});
  Steps(10);
  // The box already rests on the slab here, so the change must also end a contact that exists.
  box->gameObject().SetLayer(kGhost);
  Steps(30);
  EXPECT_LT(box->transform().position().y, -0.5f);
}

// Static colliders in a row along +X: a box, a trigger, a box on "Ghost", a far box.
class QueryTest : public LayerTest {
 protected:
  engine::Collider* Static(const std::string& name, const Vec3& position, int layer = 0,
                           bool trigger = false) {
    engine::GameObject* o = engine::GameObject::Create(name);
    o->SetLayer(layer);
    o->transform().SetPosition(position);
    auto* collider = o->AddComponent<engine::BoxCollider>();
    collider->SetIsTrigger(trigger);
    return collider;
  }
  // Keeps the order of the query's result, so the expectations below check order as well as
  // content.
  std::vector<std::string> Names(const std::vector<engine::Collider*>& colliders) {
    std::vector<std::string> names;
    for (engine::Collider* c : colliders) names.push_back(c->gameObject().name());
    return names;
  }
  void SetUp() override {
    LayerTest::SetUp();
    Static("Near", {2, 0, 0});
    Static("Zone", {4, 0, 0}, 0, true);
    Static("Ghost", {6, 0, 0}, kGhost);
    Static("Far", {20, 0, 0});
    Steps(1);
  }
};

TEST_F(QueryTest, OverlapSphereHonoursRadiusMaskAndTriggers) {
  using Names_ = std::vector<std::string>;
  // The sphere spans x = 2 to 6. Near ends at 2.5 and Ghost begins at 5.5, so both are reached.
  EXPECT_EQ(Names(Physics::OverlapSphere({4, 0, 0}, 2.0f)), (Names_{"Near", "Zone", "Ghost"}));
  EXPECT_EQ(Names(Physics::OverlapSphere({4, 0, 0}, 2.0f, LayerMask::GetMask({"Default"}))),
            (Names_{"Near", "Zone"}));
  EXPECT_EQ(Names(Physics::OverlapSphere({4, 0, 0}, 2.0f, engine::kAllLayers,
                                         QueryTriggerInteraction::Ignore)),
            (Names_{"Near", "Ghost"}));
  EXPECT_TRUE(Physics::OverlapSphere({12, 0, 0}, 2.0f).empty());
}

TEST_F(QueryTest, OverlapSphereFindsBodiesAndTheirChildColliders) {
  engine::GameObject* car = engine::GameObject::Create("Car");
  car->transform().SetPosition({0, 0, 10});
  car->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
  engine::GameObject* front = engine::GameObject::Create("Front", car);
  front->transform().SetLocalPosition({0, 0, 2});
  front->AddComponent<engine::BoxCollider>();
  engine::GameObject* back = engine::GameObject::Create("Back", car);
  back->transform().SetLocalPosition({0, 0, -2});
  back->AddComponent<engine::BoxCollider>();
  // Front spans z = 11.5 to 12.5 and Back 7.5 to 8.5, so the sphere touches Front alone. The hit
  // names the child's collider, while its attached body is the parent's.
  const std::vector<engine::Collider*> found = Physics::OverlapSphere({0, 0, 12.5f}, 1.0f);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->gameObject().name(), "Front");
  EXPECT_EQ(found[0]->attachedRigidbody(), car->GetComponent<engine::Rigidbody>());
}

TEST_F(QueryTest, RaycastReportsTheNearestColliderItMaySee) {
  engine::RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({-5, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Near");
  // Near is 1 m wide around x = 2, so its face is at 1.5, which is 6.5 m from the start at -5.
  EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
  EXPECT_NEAR(hit.point.x, 1.5f, 1e-3f);
  EXPECT_NEAR(glm::distance(hit.normal, Vec3(-1, 0, 0)), 0.0f, 1e-3f);
  EXPECT_EQ(hit.rigidbody, nullptr);

  struct Case {
    float startX;
    uint32_t mask;
    QueryTriggerInteraction triggers;
    const char* expected;
  };
  // Starting at x = 3 leaves Near behind. The faces ahead are Zone at 3.5, Ghost at 5.5 and Far at
  // 19.5, and each row rules out one more of them.
  const Case cases[] = {
      {3, engine::kAllLayers, QueryTriggerInteraction::Collide, "Zone"},
      {3, engine::kAllLayers, QueryTriggerInteraction::Ignore, "Ghost"},
      {3, LayerMask::GetMask({"Default"}), QueryTriggerInteraction::Ignore, "Far"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Physics::Raycast({c.startX, 0, 0}, {1, 0, 0}, hit, 100.0f, c.mask, c.triggers));
    EXPECT_EQ(hit.collider->gameObject().name(), c.expected) << c.startX;
  }
  EXPECT_FALSE(Physics::Raycast({-5, 0, 0}, {1, 0, 0}, 6.0f));  // stops short of Near
  EXPECT_FALSE(Physics::Raycast({-5, 0, 0}, {-1, 0, 0}));
}
