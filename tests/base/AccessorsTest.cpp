/*
 * Checks four ways of reaching a shared component, through small types declared here for that
 * purpose. A service is created by its first lookup, while a panel or singleton has to be in the
 * scene already and a failed lookup returns null and logs an error. The first-wins type is read
 * through a static field, which is cleared when its owner goes. Removals show up after a frame, so
 * the tests run one between a destroy and the checks.
 */
#include "base/Accessors.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"

using engine::GameObject;

namespace {
struct Manager : base::Service<Manager> {
  static constexpr std::string_view kTypeName = "Manager";
};
struct Panel : base::ScenePanel<Panel> {
  static constexpr std::string_view kTypeName = "Panel";
};
struct Controller : base::FirstWins<Controller> {};
struct Lonely : base::Singleton<Lonely> {
  static constexpr std::string_view kTypeName = "Lonely";
};
}  // namespace

class AccessorsTest : public EngineTest {};

TEST_F(AccessorsTest, ServiceIsCreatedOnDemandOnceAndSurvivesSceneLoads) {
  engine::Engine::RegisterScene("AccessorsTest/Next", [] {});
  Manager* m = Manager::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->gameObject().name(), "Manager");
  EXPECT_EQ(Manager::Instance(), m);

  GameObject* second = GameObject::Create("Second");
  // A Ref tests false once its object is destroyed, so the copy's end can be checked without
  // touching a dangling pointer.
  engine::Ref<Manager> duplicate(second->AddComponent<Manager>());
  engine().LoadScene("AccessorsTest/Next");
  engine().Frame(kFrame);
  EXPECT_FALSE(duplicate) << "a second copy destroys itself";
  EXPECT_EQ(Manager::Instance(), m) << "the first survives the scene change";
}

TEST_F(AccessorsTest, ScenePanelIsFoundOrLogged) {
  engine::LogCapture log;
  EXPECT_EQ(Panel::Instance(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Panel"));
  Panel* p = GameObject::Create("Popup")->AddComponent<Panel>();
  EXPECT_EQ(Panel::Instance(), p);
  engine::Destroy(&p->gameObject());
  engine().Frame(kFrame);
  // Drops the error logged by the first lookup, so the count of 1 below belongs to the lookup
  // after the removal.
  log.Clear();
  EXPECT_EQ(Panel::Instance(), nullptr) << "a removed panel is not remembered";
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(AccessorsTest, FirstWinsKeepsTheFirstAndRemovesLaterObjects) {
  Controller* first = GameObject::Create("GameController")->AddComponent<Controller>();
  engine::Ref<GameObject> secondObject(GameObject::Create("GameController2"));
  secondObject->AddComponent<Controller>();
  EXPECT_EQ(Controller::instance, first);
  engine().Frame(kFrame);
  EXPECT_FALSE(secondObject);
  EXPECT_EQ(Controller::instance, first);
  engine::Destroy(&first->gameObject());
  engine().Frame(kFrame);
  EXPECT_EQ(Controller::instance, nullptr);
}

TEST_F(AccessorsTest, SingletonLogsItsMessageWhenMissing) {
  engine::LogCapture log;
  EXPECT_EQ(Lonely::Instance(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "An instance of Lonely is needed in the scene, but there is none."));
}
