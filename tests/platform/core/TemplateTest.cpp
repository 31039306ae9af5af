/*
 * Builds template objects, instantiates them and compares the copies with their source. The car
 * template holds one reference of each kind, so the tests can tell what is remapped, shared or
 * copied by value. Further tests check that templates stay out of the running scene, and which
 * objects a scene load keeps or removes.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/core/FieldTable.h"

using engine::GameObject;
using engine::Ref;
using engine::Vec3;

namespace {
struct SharedDefinition {
  int price = 100;
};

// A component with a reference inside its own tree, one outside it, and a shared asset.
struct Wheeler : engine::ComponentOf<Wheeler> {
  Ref<GameObject> wheel;   // a child of the template
  Ref<GameObject> target;  // an object outside the template
  SharedDefinition* definition = nullptr;
  float grip = 1.0f;
  // The tests expect all four to reach a copy: wheel remapped to the copy's own child, target and
  // definition still pointing at the same objects, and grip as a value of its own.
  static void DescribeFields(engine::FieldTable& fields) {
    fields.Add("wheel", &Wheeler::wheel);
    fields.Add("target", &Wheeler::target);
    fields.Add("definition", &Wheeler::definition);
    fields.Add("grip", &Wheeler::grip);
  }
};
}  // namespace

class TemplateTest : public EngineTest {
 protected:
  // Reads outside when called, so a test that cares about target must set it first; otherwise
  // target is null.
  GameObject* MakeCarTemplate() {
    GameObject* car = engine().CreateTemplate("Car");
    GameObject* wheel = GameObject::Create("Wheel", car);
    wheel->transform().SetLocalPosition({1, 0, 1.5f});
    auto* w = car->AddComponent<Wheeler>();
    w->wheel = wheel;
    w->target = outside;
    w->definition = &definition;
    return car;
  }
  GameObject* outside = nullptr;
  SharedDefinition definition;
};

TEST_F(TemplateTest, CopyRemapsInsideReferencesAndSharesTheRest) {
  outside = GameObject::Create("Player");
  GameObject* tmpl = MakeCarTemplate();
  GameObject* copy = engine::Instantiate(*tmpl, Vec3(10, 0, 0), engine::Euler(0, 90, 0));

  auto* w = copy->GetComponent<Wheeler>();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->wheel.Get(), copy->FindChild("Wheel")) << "points at the copy's own wheel";
  EXPECT_NE(w->wheel.Get(), tmpl->FindChild("Wheel"));
  EXPECT_EQ(w->target.Get(), outside) << "references outside the template stay";
  EXPECT_EQ(w->definition, &definition);
  const Vec3 wheelWorld = copy->FindChild("Wheel")->transform().position();
  // Yaw 90 turns (x, z) into (z, -x), so the wheel's (1, 0, 1.5) becomes (1.5, 0, -1). Adding the
  // copy's position (10, 0, 0) gives (11.5, 0, -1).
  EXPECT_NEAR(wheelWorld.x, 11.5f, 1e-4f) << "yaw 90 turns the local +Z offset to +X";
  EXPECT_NEAR(wheelWorld.z, -1.0f, 1e-4f);
  EXPECT_EQ(engine().Find("Car"), copy) << "the template itself is not in the scene";
}

TEST_F(TemplateTest, ChangesToTheTemplateReachLaterCopiesOnly) {
  GameObject* tmpl = MakeCarTemplate();
  GameObject* early = engine::Instantiate(*tmpl);
  tmpl->GetComponent<Wheeler>()->grip = 0.5f;
  tmpl->transform().SetLocalRotation(engine::Euler(0, 45, 0));
  GameObject* late = engine::Instantiate(*tmpl);

  // The early copy has its own grip, so the later change to the template does not reach it.
  EXPECT_FLOAT_EQ(early->GetComponent<Wheeler>()->grip, 1.0f);
  EXPECT_FLOAT_EQ(late->GetComponent<Wheeler>()->grip, 0.5f);
  EXPECT_NEAR(late->transform().eulerAngles().y, 45.0f, 1e-3f);
}

TEST_F(TemplateTest, TemplatesGetNoCallbacksAndSurviveSceneLoads) {
  struct Counter : engine::ComponentOf<Counter> {
    int awakes = 0, updates = 0;
    void Awake() override { ++awakes; }
    void Update() override { ++updates; }
  };
  // The scene builds nothing, so whatever is found after the load was there before it.
  engine::Engine::RegisterScene("TemplateTest/Next", [] {});
  GameObject* tmpl = engine().CreateTemplate("Coin");
  tmpl->AddComponent<Counter>();
  Frames(2);
  EXPECT_EQ(tmpl->GetComponent<Counter>()->awakes, 0);
  engine().LoadScene("TemplateTest/Next");
  Frames(1);
  // The same pointer is expected, which means the template itself was kept and not built again.
  ASSERT_EQ(engine().FindTemplate("Coin"), tmpl);
  GameObject* coin = engine::Instantiate(*tmpl);
  // One frame is enough for a new copy to get both Awake and its first Update.
  Frames(1);
  EXPECT_EQ(coin->GetComponent<Counter>()->awakes, 1);
  EXPECT_EQ(coin->GetComponent<Counter>()->updates, 1);
}

TEST_F(TemplateTest, SceneLoadKeepsSurvivorsAndRemovesTheRest) {
  engine::Engine::RegisterScene("TemplateTest/Game", [] { GameObject::Create("FromGameScene"); });
  // Only the child is marked below, yet Manager must survive as well, because a child cannot stay
  // without its parent.
  GameObject* manager = GameObject::Create("Manager");
  GameObject* managerChild = GameObject::Create("ManagerChild", manager);
  engine::DontDestroyOnLoad(managerChild);  // marks the whole tree
  Ref<GameObject> boot(GameObject::Create("BootOnly"));

  engine().LoadScene("TemplateTest/Game");
  EXPECT_TRUE(boot) << "loading completes at the end of the frame";
  EXPECT_EQ(engine().Find("FromGameScene"), nullptr);
  // The frame's end removes BootOnly and runs the scene's function, which creates FromGameScene.
  engine().Frame(kFrame);
  EXPECT_FALSE(boot);
  EXPECT_EQ(engine().Find("Manager"), manager);
  EXPECT_NE(engine().Find("FromGameScene"), nullptr);
  EXPECT_EQ(engine().sceneName(), "TemplateTest/Game");
  EXPECT_NEAR(engine::Time::timeSinceLevelLoad(), 0.0, 1e-9);

  // The capture has to exist before the call whose error it should hold.
  engine::LogCapture log;
  engine().LoadSceneImmediately("TemplateTest/Missing");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "TemplateTest/Missing"));
  // A failed load leaves the current scene and its name as they were.
  EXPECT_EQ(engine().sceneName(), "TemplateTest/Game");
}
