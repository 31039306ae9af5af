/*
 * Checks the round's count-down from its prefab: it loses a sixtieth of a second per frame, gains
 * time from cleared obstacles and perfect sequences, loses it on failures, and announces once that
 * it ran out. The tests raise ObjectManager's static events themselves, with a stub obstacle
 * supplying the charge, so no course or car is needed. Results show in the timer's value, its text
 * and colours, and the floating panels created under the canvas.
 */
#include "course/RoundTimer.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "EventProbe.h"
#include "base/RoundEvents.h"
#include "car/Health.h"
#include "content/ComponentRegistry.h"
#include "course/IObstacle.h"
#include "course/ObjectManager.h"
#include "flow/GameController.h"
#include "platform/core/Log.h"
#include "platform/core/Prefabs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "scoring/FloatingInfoPanelScript.h"

using engine::GameObject;

namespace {
// A gate's answers after a pass worth `charge` thirds.
class PassedGate : public IObstacle {
 public:
  explicit PassedGate(int charge) : m_charge(charge) {}
  bool Success() const override { return true; }
  float GetCharge() const override { return static_cast<float>(m_charge) / 3.0f; }
  int GetDiscreteCharge() const override { return m_charge; }
  // Multiples of three include 0, so a pass without charge is perfect too.
  bool Perfect() const override { return m_charge % 3 == 0; }
  bool Attempted() const override { return true; }
  void SpawnCoins() override {}

 private:
  int m_charge;
};
}  // namespace

// The shipped read-out: the timer with its text and background, under the canvas.
class RoundTimerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    content::RegisterComponentTypes();
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::RectTransform>();
    timer = engine::Instantiate(*engine::Prefabs::Load("Course/TimerReadout"), canvas)
                ->GetComponent<RoundTimer>();
    Frames(1);
  }
  std::vector<FloatingInfoPanelScript*> Floating() const {
    return engine::Engine::Current().FindObjectsOfType<FloatingInfoPanelScript>();
  }
  GameObject* canvas = nullptr;
  RoundTimer* timer = nullptr;
};

TEST_F(RoundTimerTest, UntouchedTheTimeRunsOutOnceAfterThirtySeconds) {
  EventProbe<> runOut(RoundTimer::onTimerRunOut);
  // SetUp already ran one frame, so 1739 have passed after this and 30 - 1739/60 leaves 1.02 s,
  // shown as 1.0s. The next 62 bring it to 1801, one past the thirty seconds.
  Frames(29 * 60 - 2);
  EXPECT_EQ(timer->timerText->text, "1.0s");
  EXPECT_EQ(runOut.count(), 0);
  Frames(62);
  EXPECT_EQ(runOut.count(), 1);
  EXPECT_TRUE(timer->Stop);
  Frames(120);
  EXPECT_EQ(runOut.count(), 1) << "the count-down never resumes";
  EXPECT_EQ(timer->m_RoundTimer, 0.0f);
  EXPECT_EQ(timer->timerText->text, "0.0s");
}

TEST_F(RoundTimerTest, TheTimeRunningOutEndsTheGameOnce) {
  auto* game = GameObject::Create("GameController")->AddComponent<GameController>();
  Frames(1);
  game->StartGame();
  EventProbe<> over(RoundEvents::onGameOver);
  Frames(31 * 60);
  EXPECT_EQ(over.count(), 1);
  EXPECT_TRUE(game->IsGameOver());
  // Neither a death nor five more seconds on the timer may raise the event a second time.
  Health::onPlayerDeath.Raise();
  timer->AddTime(5);
  Frames(10 * 60);
  EXPECT_EQ(over.count(), 1) << "nothing after it ends the round again";
}

TEST_F(RoundTimerTest, PassesGainTimeByTheirChargeAndFailuresCostIt) {
  // Copied before the first pass, since the flash overwrites the colour.
  const engine::Color text = timer->timerText->color;
  PassedGate fullSpeed(3);
  ObjectManager::onObjectCleared.Raise(&fullSpeed, nullptr);
  // Three charge units bring 9 seconds; the sixtieth is the one frame SetUp ran.
  EXPECT_NEAR(timer->m_RoundTimer, 30.0f - 1.0f / 60.0f + 9.0f, 1e-4f);
  EXPECT_EQ(timer->timerText->color, timer->gainColor);
  ASSERT_EQ(Floating().size(), 1u);
  EXPECT_EQ(Floating()[0]->m_Text->text, "9");
  EXPECT_EQ(Floating()[0]->m_Text->color, timer->gainColor);
  EXPECT_EQ(Floating()[0]->gameObject().parent(), canvas);
  EXPECT_EQ(Floating()[0]->GetComponent<engine::RectTransform>()->anchoredPosition,
            engine::Vec2(0, 200));
  // 31 frames are 0.517 s, just past the flash; the floating panel outlives them, hence two panels
  // below.
  Frames(31);
  EXPECT_EQ(timer->timerText->color, text) << "the flash lasts half a second";

  ObjectManager::onObjectFailed.Raise(nullptr, nullptr);
  EXPECT_EQ(timer->timerText->color, timer->failColor);
  EXPECT_EQ(timer->image->color, timer->failColor);
  ASSERT_EQ(Floating().size(), 2u);
  EXPECT_EQ(Floating()[1]->m_Text->text, "-3");
  EXPECT_EQ(Floating()[1]->m_Text->color, timer->failColor);
}

TEST_F(RoundTimerTest, APerfectSequenceOfThreeFullSpeedPassesAddsFortyTwoSeconds) {
  const float before = timer->m_RoundTimer;
  PassedGate fullSpeed(3);
  for (int i = 0; i < 3; ++i) ObjectManager::onObjectCleared.Raise(&fullSpeed, nullptr);
  ObjectManager::onSequencePerfect.Raise();
  // Three passes give 3 * 9 = 27 seconds, which leaves 15 for the perfect sequence. No frame runs
  // in between, so the count-down takes nothing off.
  EXPECT_FLOAT_EQ(timer->m_RoundTimer - before, 42.0f);
  EXPECT_EQ(Floating().size(), 3u) << "the perfect bonus shows no floating time";
}

TEST_F(RoundTimerTest, WithoutAFloatingTemplateTheChangeCountsButIsNotShown) {
  engine::LogCapture log;
  timer->floatingTextTemplate = nullptr;
  ObjectManager::onObjectFailed.Raise(nullptr, nullptr);
  // 30 less one frame less the 3 seconds of a failure.
  EXPECT_NEAR(timer->m_RoundTimer, 27.0f - 1.0f / 60.0f, 1e-4f);
  EXPECT_TRUE(Floating().empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, timer->gameObject().name()));
}
