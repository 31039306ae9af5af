#include "platform/core/Event.h"

#include <gtest/gtest.h>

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

TEST_F(EventTest, ComponentDisabledBetweenRaisesHearsOnlyTheFirst) {
  static engine::Event<> onPing;
  struct Subscriber : engine::ComponentOf<Subscriber> {
    int heard = 0;
    void OnEnable() override { onPing.Add(this, &Subscriber::Heard); }
    void OnDisable() override { onPing.Remove(this, &Subscriber::Heard); }
    void Heard() { ++heard; }
  };
  auto* s = engine::GameObject::Create("S")->AddComponent<Subscriber>();
  onPing.Raise();
  s->SetEnabled(false);
  onPing.Raise();
  EXPECT_EQ(s->heard, 1);
  s->SetEnabled(true);
  onPing.Raise();
  EXPECT_EQ(s->heard, 2);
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
