/*
 * Checks colliders in a running physics world: where shapes come to rest, how scripted moves and
 * removals affect other bodies, and who owns a material. Most tests build a ground and some
 * bodies, run enough steps for them to settle, and compare heights within a small tolerance.
 * Raycasts show what the world itself holds, independent of the objects' transforms. The last test
 * follows the memory of private materials across destroyed colliders.
 */
#include "PhysicsFixture.h"
#include "platform/physics/CapsuleCollider.h"

using engine::Vec3;

TEST_F(PhysicsTest, EachShapeRestsAtItsOwnHeight) {
  // build adds the collider to an object that already has its body. restingY is the height of the
  // object's origin above the ground's top at 0, not of the shape's centre.
  struct Case {
    const char* name;
    std::function<void(engine::GameObject&)> build;
    float restingY;  // of the object
  };
  // An upright capsule of height 2 rests at half its height, 1; a lying one rests on its radius,
  // 0.4. Scaling the unit box by 2 lifts it from 0.5 to 1.
  const Case cases[] = {
      {"sphere", [](engine::GameObject& o) { o.AddComponent<engine::SphereCollider>(0.5f); }, 0.5f},
      {"upright capsule",
       [](engine::GameObject& o) { o.AddComponent<engine::CapsuleCollider>(0.5f, 2.0f, 1); }, 1.0f},
      {"lying capsule",
       [](engine::GameObject& o) { o.AddComponent<engine::CapsuleCollider>(0.4f, 3.0f, 0); }, 0.4f},
      {"scaled box",
       [](engine::GameObject& o) {
         o.transform().SetLocalScale(Vec3(2.0f));
         o.AddComponent<engine::BoxCollider>();
       },
       1.0f},
      {"box above its centre",
       [](engine::GameObject& o) {
         // The box is centred 1 above the origin and reaches down 0.5, so its underside is 0.5
         // above the origin, which ends at -0.5.
         o.AddComponent<engine::BoxCollider>(Vec3(1.0f), Vec3(0, 1, 0));
       },
       -0.5f},
  };
  Ground();
  std::vector<engine::GameObject*> objects;
  float x = -20;
  for (const Case& c : cases) {
    engine::GameObject* o = engine::GameObject::Create(c.name);
    // Spreads the objects over x = -14, -8, -2, 4 and 10, so that they don't touch.
    o->transform().SetPosition({x += 6, 3, 0});
    // Without this the upright capsule could tip over and rest at another height.
    o->AddComponent<engine::Rigidbody>()->SetConstraints(
        engine::RigidbodyConstraints::FreezeRotation);
    c.build(*o);
    objects.push_back(o);
  }
  Steps(150);
  for (size_t i = 0; i < objects.size(); ++i)
    EXPECT_NEAR(objects[i]->transform().position().y, cases[i].restingY, 0.03f) << cases[i].name;
}

TEST_F(PhysicsTest, StaticColliderMovedByScriptMovesAtOnce) {
  engine::GameObject* wall = engine::GameObject::Create("Wall");
  wall->AddComponent<engine::BoxCollider>();
  wall->transform().SetPosition({10, 0, 0});
  engine::RaycastHit hit;
  // No step runs between the move and the ray, so the new place must already be known. The box's
  // top is at 0.5.
  ASSERT_TRUE(engine::Physics::Raycast({10, 5, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
}

TEST_F(PhysicsTest, RestingBoxFallsWhenItsGroundGoesOrMoves) {
  struct Case {
    const char* name;
    void (*takeAway)(engine::GameObject& ground);
  };
  const Case cases[] = {
      {"removed", [](engine::GameObject& g) { engine::Destroy(&g); }},
      {"moved away",
       [](engine::GameObject& g) {
         g.transform().SetPosition({1000, -0.5f, 0});
       }},
      {"collider disabled",
       [](engine::GameObject& g) { g.GetComponent<engine::BoxCollider>()->SetEnabled(false); }},
  };
  for (const Case& c : cases) {
    engine::GameObject* ground = Ground();
    // This reference turns empty when the object is destroyed, which tells the clean-up below
    // whether the ground is still there.
    const engine::Ref<engine::GameObject> stillThere = ground;
    engine::Rigidbody* box = Box("Box", {0, 0.5f, 0});
    Steps(200);
    // The box must be asleep first: a sleeping body is not simulated, so it falls only if losing
    // its ground wakes it.
    ASSERT_TRUE(box->IsSleeping()) << c.name;
    c.takeAway(*ground);
    Steps(30);
    // The box started at 0.5, so this takes a real fall and not a slight shift.
    EXPECT_LT(box->transform().position().y, -0.5f) << c.name;
    if (stillThere) engine::Destroy(stillThere.Get());  // the "removed" case took it already
    engine::Destroy(&box->gameObject());
    // Lets the removals take effect before the next case puts a new ground in the same place.
    Steps(1);
  }
}

TEST_F(PhysicsTest, TemplateCopiesAreIndependentBodies) {
  engine::GameObject* prototype = engine().CreateTemplate("Crate");
  auto* body = prototype->AddComponent<engine::Rigidbody>();
  body->SetMass(5.0f);
  // Sets the friction on the template's own material, the one its copies start from.
  prototype->AddComponent<engine::BoxCollider>()->material().dynamicFriction = 0.3f;
  Ground();
  engine::GameObject* a = engine::Instantiate(*prototype, {0, 2, 0}, engine::Quat(1, 0, 0, 0));
  engine::GameObject* b = engine::Instantiate(*prototype, {5, 4, 0}, engine::Quat(1, 0, 0, 0));
  // Gives a its own material, so 0.1 must reach neither b nor the template, which are checked for
  // 0.3 below.
  a->GetComponent<engine::BoxCollider>()->material().dynamicFriction = 0.1f;
  Steps(150);
  for (engine::GameObject* o : {a, b}) {
    EXPECT_NEAR(o->transform().position().y, 0.5f, 0.02f);
    EXPECT_EQ(o->GetComponent<engine::Rigidbody>()->mass(), 5.0f);
  }
  EXPECT_EQ(b->GetComponent<engine::BoxCollider>()->effectiveMaterial().dynamicFriction, 0.3f);
  EXPECT_EQ(prototype->GetComponent<engine::BoxCollider>()->effectiveMaterial().dynamicFriction,
            0.3f);
}

TEST_F(PhysicsTest, CollidersStayAsStaticWhenOnlyTheBodyGoes) {
  Ground();
  engine::Rigidbody* table = Box("Table", {0, 0.5f, 0});
  Steps(20);
  // Destroys the body component alone; the object and its box collider remain.
  engine::Destroy(table);
  Steps(1);
  engine::Rigidbody* cup = Box("Cup", {0, 2, 0});
  Steps(100);
  // The table's top is at 1, so a cup of height 1 rests with its centre at 1.5. Had the collider
  // gone too, it would end at 0.5.
  EXPECT_NEAR(cup->transform().position().y, 1.5f, 0.03f);
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast({3, 0.5f, 0}, {-1, 0, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Table");
  EXPECT_EQ(hit.rigidbody, nullptr);
}

// A collider's private material outlives it only as memory for the next private copy: that copy
// reads as a fresh one, and a material someone else still holds is never handed on.
TEST_F(PhysicsTest, APrivateMaterialIsReusedOnlyWhenNobodyHoldsIt) {
  auto rubber = std::make_shared<engine::PhysicMaterial>(
      engine::PhysicMaterial{"Rubber compound", 0.9f, 0.8f, 0.2f});
  auto ice =
      std::make_shared<engine::PhysicMaterial>(engine::PhysicMaterial{"Ice", 0.05f, 0.1f, 0.0f});
  // Makes a collider that still uses the shared material; the private copy is created when a test
  // calls material() on it.
  auto privateCopyOn = [&](const std::shared_ptr<engine::PhysicMaterial>& shared) {
    auto* collider = engine().CreateObject("Box")->AddComponent<engine::BoxCollider>();
    collider->SetSharedMaterial(shared);
    return collider;
  };

  engine::BoxCollider* first = privateCopyOn(rubber);
  first->material().dynamicFriction = 0.1f;
  // A plain pointer does not count as a holder, so the memory may be reused. It serves just for
  // comparing addresses.
  const engine::PhysicMaterial* used = &first->material();
  engine::Destroy(&first->gameObject());
  Frames(1);
  engine::BoxCollider* second = privateCopyOn(ice);
  const engine::PhysicMaterial& reused = second->material();
  // The same memory comes back, so the name and all three values must be overwritten: the 0.1
  // friction set on the first copy may not show through.
  EXPECT_EQ(&reused, used);
  EXPECT_EQ(reused.name, "Ice (Instance)");
  EXPECT_EQ(reused.dynamicFriction, 0.05f);
  EXPECT_EQ(reused.staticFriction, 0.1f);
  EXPECT_EQ(reused.bounciness, 0.0f);
  EXPECT_EQ(rubber->dynamicFriction, 0.9f);
  EXPECT_EQ(ice->name, "Ice");

  // This shared pointer keeps the second copy in use after its collider is gone, so the third
  // collider must get other memory and held must keep its name.
  const std::shared_ptr<engine::PhysicMaterial> held = second->sharedMaterial();
  engine::Destroy(&second->gameObject());
  Frames(1);
  engine::BoxCollider* third = privateCopyOn(rubber);
  EXPECT_NE(&third->material(), held.get());
  EXPECT_EQ(held->name, "Ice (Instance)");
  EXPECT_EQ(third->material().name, "Rubber compound (Instance)");
}
