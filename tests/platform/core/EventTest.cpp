#include "platform/core/Event.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EngineFixture.h"

namespace {
std::vector<std::string> g_calls;

struct Listener {
  std::string name;
  engine::Event<int>* event = nullptr;
  Listener* toAdd = nullptr;
  void OnValue(int v) { g_calls.push_back(name + std::to_string(v)); }
  void OnValueAddOther(int v) {
    OnValue(v);
    if (toAdd) event->Add(toAdd, &Listener::OnValue);
  }
  void OnValueRemoveSelf(int v) {
    OnValue(v);
    event->Remove(this, &Listener::OnValueRemoveSelf);
  }
};

engine::Event<int> onValue;
}  // namespace

class EventTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_calls.clear();
  }
  void TearDown() override {
    onValue.Clear();
    EngineTest::TearDown();
  }
};

TEST_F(EventTest, RaisingWithoutBindingsDoesNothing) {
  onValue.Raise(1);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(EventTest, DuplicateAddCallsTwiceAndRemoveTakesTheMostRecent) {
  Listener a{"a"}, b{"b"};
  onValue.Add(&a, &Listener::OnValue);
  onValue.Add(&b, &Listener::OnValue);
  onValue.Add(&a, &Listener::OnValue);
  onValue.Raise(1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a1", "b1", "a1"}));

  g_calls.clear();
  onValue.Remove(&a, &Listener::OnValue);
  onValue.Raise(2);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a2", "b2"})) << "the later 'a' went";

  Listener absent{"x"};
  onValue.Remove(&absent, &Listener::OnValue);
  onValue.Remove(&b, &Listener::OnValueRemoveSelf);  // same owner, other method
  EXPECT_EQ(onValue.BindingCount(), 2u);
}

TEST_F(EventTest, ChangesDuringARaiseCountFromTheNextRaise) {
  Listener late{"late"};
  Listener adder{"adder", &onValue, &late};
  Listener leaver{"leaver", &onValue};
  onValue.Add(&adder, &Listener::OnValueAddOther);
  onValue.Add(&leaver, &Listener::OnValueRemoveSelf);

  onValue.Raise(1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"adder1", "leaver1"}));
  g_calls.clear();
  adder.toAdd = nullptr;
  onValue.Raise(2);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"adder2", "late2"}));
}

// Bindings a component makes with Listen last while it is enabled; those made with
// ListenUntilDestroyed last until it goes. Neither needs undoing by hand.
TEST_F(EventTest, ComponentBindingsLetGoOnDisableAndOnRemoval) {
  static engine::Event<> onPing;
  struct Subscriber : engine::ComponentOf<Subscriber> {
    int whileEnabled = 0, untilDestroyed = 0;
    void OnEnable() override { Listen(onPing, &Subscriber::HeardWhileEnabled); }
    void Start() override { ListenUntilDestroyed(onPing, &Subscriber::HeardUntilDestroyed); }
    void HeardWhileEnabled() { ++whileEnabled; }
    void HeardUntilDestroyed() { ++untilDestroyed; }
  };
  engine::GameObject* object = engine::GameObject::Create("S");
  auto* s = object->AddComponent<Subscriber>();
  Frames(1);
  onPing.Raise();
  s->SetEnabled(false);
  EXPECT_EQ(onPing.BindingCount(), 1u) << "only the lifelong binding stays";
  onPing.Raise();
  s->SetEnabled(true);
  onPing.Raise();
  EXPECT_EQ(s->whileEnabled, 2);
  EXPECT_EQ(s->untilDestroyed, 3);

  object->SetActive(false);  // an inactive object's components are disabled too
  EXPECT_EQ(onPing.BindingCount(), 1u);
  object->SetActive(true);
  engine::Destroy(object);
  Frames(1);
  EXPECT_EQ(onPing.BindingCount(), 0u);
}

// A binding made outside any scope (a widget wired to another object's component, a delegate
// kept in a panel) is never called once its owner is gone.
TEST_F(EventTest, ABindingWhoseOwnerIsGoneIsNeverCalled) {
  static int calls = 0;
  calls = 0;
  struct Target : engine::ComponentOf<Target> {
    void Hit() { ++calls; }
  };
  engine::GameObject* object = engine::GameObject::Create("T");
  auto* target = object->AddComponent<Target>();
  engine::Event<> local;
  local.Add(target, &Target::Hit);
  const engine::Delegate<> kept(target, &Target::Hit);
  local.Raise();
  kept();
  EXPECT_EQ(calls, 2);

  engine::Destroy(object);
  Frames(1);
  local.Raise();
  kept();
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(kept.OwnerAlive());
  local.Clear();
}

// A list may go before the bindings held on it (a slider removed before the panel that listens
// to it): releasing them afterwards touches nothing.
TEST_F(EventTest, ScopedBindingsOutliveTheirList) {
  Listener a{"a"};
  engine::ScopedBindings scope;
  {
    engine::Event<int> shortLived;
    scope.Add(shortLived, &a, &Listener::OnValue);
    scope.Add(onValue, &a, &Listener::OnValue);
    shortLived.Raise(1);
  }
  EXPECT_EQ(scope.size(), 2u);
  scope.Release();
  onValue.Raise(2);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a1"}));
  EXPECT_EQ(onValue.BindingCount(), 0u);
}

// A scope takes out exactly its own bindings, not an equal one bound by hand later.
TEST_F(EventTest, ReleasingAScopeLeavesEqualBindingsMadeOutsideIt) {
  Listener a{"a"};
  {
    engine::ScopedBindings scope;
    scope.Add(onValue, &a, &Listener::OnValue);
    onValue.Add(&a, &Listener::OnValue);
  }
  onValue.Raise(1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a1"}));
}

TEST_F(EventTest, FreeFunctionsBindToo) {
  static int total = 0;
  engine::Event<int> local;
  void (*add)(int) = [](int v) { total += v; };
  local.Add(add);
  local.Raise(3);
  local.Remove(add);
  local.Raise(3);
  EXPECT_EQ(total, 3);
}

// Many bindings coming and going in any order, as coins and police cars do: the ones left are
// called in the order they were added, and counted, whichever way each was removed.
TEST_F(EventTest, ManyRemovalsKeepTheOrderOfTheRest) {
  std::vector<Listener> listeners(40);
  for (size_t i = 0; i < listeners.size(); ++i) listeners[i].name = std::to_string(i) + ":";
  std::vector<engine::ScopedBindings> scopes(listeners.size());
  std::vector<size_t> expected;
  for (size_t i = 0; i < listeners.size(); ++i) {
    scopes[i].Add(onValue, &listeners[i], &Listener::OnValue);
    expected.push_back(i);
  }
  auto removeAt = [&](size_t i, bool byScope) {
    if (byScope) {
      scopes[i].Release();
    } else {
      onValue.Remove(&listeners[i], &Listener::OnValue);
    }
    std::erase(expected, i);
  };
  auto check = [&] {
    g_calls.clear();
    onValue.Raise(0);
    std::vector<std::string> want;
    want.reserve(expected.size());
    for (size_t i : expected) want.push_back(listeners[i].name + "0");
    EXPECT_EQ(g_calls, want);
    EXPECT_EQ(onValue.BindingCount(), expected.size());
  };
  for (size_t i = 0; i < listeners.size(); i += 3) removeAt(i, i % 2 == 0);
  check();
  for (size_t i = 1; i < 20; i += 3) removeAt(i, true);
  scopes[0].Add(onValue, &listeners[0], &Listener::OnValue);  // again, now the last
  expected.push_back(0);
  check();
  for (size_t i = 20; i < listeners.size(); ++i)
    if (std::find(expected.begin(), expected.end(), i) != expected.end()) removeAt(i, i % 2 == 1);
  check();
  scopes[0].Release();
  std::erase(expected, 0);
  for (size_t i : std::vector<size_t>(expected)) removeAt(i, false);
  check();
  onValue.Remove(&listeners[5], &Listener::OnValue);  // absent: nothing happens
  EXPECT_EQ(onValue.BindingCount(), 0u);
}
