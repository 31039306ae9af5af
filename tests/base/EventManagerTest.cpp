/*
 * Exercises events sent by name through a registry component in the scene, and a second registry
 * that keeps a list of listener objects. Listeners are registered as an object plus a member
 * function, and a trigger calls them before it returns, so counters can be read straight away. The
 * event registry has to be in the scene first, which is why most event tests begin with
 * AddRegistry.
 */
#include "base/EventManager.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "base/Tags.h"
#include "flow/EventSystemListeners.h"

using engine::GameObject;
using engine::LogLevel;

namespace {
struct CopListener {
  int invisible = 0;
  void OnInvisible() { ++invisible; }
};
}  // namespace

class EventManagerTest : public EngineTest {
 protected:
  void AddRegistry() { GameObject::Create("EventManager")->AddComponent<EventManager>(); }
};

TEST_F(EventManagerTest, TriggerWithoutListenersOnlyLogsTheFirstLine) {
  AddRegistry();
  engine::LogCapture log;
  EventManager::TriggerEvent("PlayerVisible");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text, "EventManager - TriggerEvent: PlayerVisible");
}

TEST_F(EventManagerTest, ListeningTwiceCallsTwiceAndStopRemovesOne) {
  AddRegistry();
  CopListener cop;
  EventManager::StartListening("InvisibleAbility", &cop, &CopListener::OnInvisible);
  // The same pair is stored twice: the first trigger brings the count to 2, and after one removal
  // the next adds 1, giving 3.
  EventManager::StartListening("InvisibleAbility", &cop, &CopListener::OnInvisible);
  engine::LogCapture log;
  EventManager::TriggerEvent("InvisibleAbility");
  EXPECT_EQ(cop.invisible, 2);
  EXPECT_TRUE(log.Contains("EventManager - Found event: "));

  EventManager::StopListening("InvisibleAbility", &cop, &CopListener::OnInvisible);
  EventManager::TriggerEvent("InvisibleAbility");
  EXPECT_EQ(cop.invisible, 3);
  // Takes out the remaining registration before cop, a local whose address was handed over, goes
  // out of scope.
  EventManager::StopListening("InvisibleAbility", &cop, &CopListener::OnInvisible);
}

TEST_F(EventManagerTest, MissingRegistryIsLoggedAndHarmless) {
  // AddRegistry is left out on purpose, so the three calls have no registry to work with.
  CopListener cop;
  engine::LogCapture log;
  EventManager::StartListening("InvisibleAbility", &cop, &CopListener::OnInvisible);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "one active EventManager"));
  EventManager::StopListening("InvisibleAbility", &cop, &CopListener::OnInvisible);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "EventManager: eventManager is null"));
  EventManager::TriggerEvent("InvisibleAbility");
  EXPECT_EQ(cop.invisible, 0);
}

TEST_F(EventManagerTest, SecondListenerRegistryDestroysItselfAndKeepsMain) {
  GameObject* tagged = GameObject::Create("Tagged");
  // The tagged object exists before the registry is created, and is found in its list later
  // without any AddListener call.
  tagged->SetTag("Listener");
  auto* first = GameObject::Create("Listeners")->AddComponent<EventSystemListeners>();
  engine::LogCapture log;
  engine::Ref<GameObject> second(GameObject::Create("Listeners2"));
  second->AddComponent<EventSystemListeners>();
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "EventSystemListeners re-creation attempted, destroying the new one"));
  engine().Frame(kFrame);
  EXPECT_FALSE(second);
  EXPECT_EQ(EventSystemListeners::main, first);
  ASSERT_EQ(first->listeners.size(), 1u);
  EXPECT_EQ(first->listeners[0].Get(), tagged);

  // Adding tagged again leaves the size at 1, and the new object then makes it 2.
  first->AddListener(tagged);
  GameObject* late = GameObject::Create("Late");
  first->AddListener(late);
  EXPECT_EQ(first->listeners.size(), 2u) << "an object already listed is not added twice";
  EXPECT_TRUE(log.Contains("Listener added: Late"));
}

TEST_F(EventManagerTest, PlayerTagIsCarNotPlayer) {
  EXPECT_STREQ(Tags::PLAYER_TAG, "Car");
  EXPECT_STREQ(Tags::COPCAR_TAG, "Cop");
}
