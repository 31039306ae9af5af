#include "bots/AbilityUse.h"

#include <gtest/gtest.h>

#include <string>

#include "EngineFixture.h"
#include "app/HeadlessRunner.h"
#include "base/Tags.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

// A bar of three slots as the screen shows them (icon, count, cooldown fill), the player's car
// at the origin heading along +z at 20 units a second, and one police car.
class AbilityChoiceTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::GameObject* bar = engine::GameObject::Create("AbilityBar");
    for (const char* icon : {"Icons/Shield", "Icons/Oil", "Icons/Turret"}) {
      engine::GameObject* slot = engine::GameObject::Create(icon, bar);
      engine::GameObject::Create("Icon", slot)->AddComponent<engine::Image>()->sprite = icon;
      engine::GameObject::Create("Count", slot)->AddComponent<engine::Text>()->text = "2";
      engine::GameObject::Create("Cooldown", slot)->AddComponent<engine::Image>()->SetFillAmount(0);
      slot->AddComponent<engine::Button>()->onClick.Add([this, icon] { tapped = icon; });
    }
    car = engine::GameObject::Create("PlayerCar");
    car->SetTag(Tags::PLAYER_TAG);
    cop = engine::GameObject::Create("Cop");
    cop->SetTag(Tags::COPCAR_TAG);
  }
  engine::GameObject* Slot(const char* icon) { return engine().Find(icon); }
  // Two looks, a frame apart, at the police car `from` the car moving at `velocity`.
  void Watch(engine::Vec3 from, engine::Vec3 velocity) {
    const float dt = 1.0f / 60.0f;
    const engine::Vec3 carVelocity(0, 0, 20);
    cop->transform().SetPosition(from);
    engine::InputState state;
    use.Fill(state, *car, dt);
    car->transform().SetPosition(car->transform().position() + carVelocity * dt);
    cop->transform().SetPosition(from + velocity * dt);
    state.ClearTouches();
    use.Fill(state, *car, dt);
    touches = state.touchCount();
  }

  bots::AbilityUse use;
  engine::GameObject* car = nullptr;
  engine::GameObject* cop = nullptr;
  std::string tapped;
  int touches = 0;
};

// What the moment calls for, tapped and fired with a second finger; nothing when it is not
// held or still cooling down.
TEST_F(AbilityChoiceTest, TheBotTapsWhatTheMomentCallsFor) {
  struct Case {
    const char* what;
    engine::Vec3 from, velocity;
    const char* emptySlot;    // shows a count of 0
    const char* coolingSlot;  // shows a running fill
    const char* expected;     // "" for no firing
  };
  const Case cases[] = {
      {"head-on, about to hit", {0, 0, 12}, {0, 0, -20}, "", "", "Icons/Shield"},
      {"no shield held: fire ahead", {0, 0, 12}, {0, 0, -20}, "Icons/Shield", "", "Icons/Turret"},
      {"close on the tail", {0, 0, -10}, {0, 0, 20}, "", "", "Icons/Oil"},
      {"oil cooling down", {0, 0, -10}, {0, 0, 20}, "", "Icons/Oil", ""},
      {"in the line of fire", {1, 0, 30}, {0, 0, 20}, "", "", "Icons/Turret"},
      {"far off to the side", {40, 0, 0}, {0, 0, 20}, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* icon : {"Icons/Shield", "Icons/Oil", "Icons/Turret"}) {
      Slot(icon)->FindChild("Count")->GetComponent<engine::Text>()->text =
          std::string(icon) == c.emptySlot ? "0" : "2";
      Slot(icon)
          ->FindChild("Cooldown")
          ->GetComponent<engine::Image>()
          ->SetFillAmount(std::string(icon) == c.coolingSlot ? 0.5f : 0.0f);
    }
    use = bots::AbilityUse();
    car->transform().SetPosition({0, 0, 0});
    tapped.clear();
    Watch(c.from, c.velocity);
    EXPECT_EQ(tapped, c.expected);
    EXPECT_EQ(touches, tapped.empty() ? 0 : 2) << "the fire gesture's two fingers";
  }
}

// Whole rounds of the game: the simple bot spends abilities as a player could, the idle bot
// never touches them, and the round's line counts the firings at its end.
TEST(AbilityUse, TheSimpleBotFiresAbilitiesInItsRoundsAndTheIdleBotNever) {
  engine::LogCapture quiet;
  struct Case {
    const char* bot;
    bool fires;
  };
  for (const Case& c : {Case{"simple", true}, Case{"idle", false}}) {
    SCOPED_TRACE(c.bot);
    app::HeadlessRunner runner(3, c.bot, -1);
    int fired = 0;
    for (int i = 0; i < 3; ++i) {
      const app::RoundResult round = runner.PlayRound();
      fired += round.abilitiesFired;
      const std::string line = app::FormatRound(round);
      EXPECT_EQ(line.substr(line.rfind(' ') + 1),
                "abilities=" + std::to_string(round.abilitiesFired));
    }
    EXPECT_EQ(fired > 0, c.fires) << fired;
  }
}

}  // namespace
