/*
 * Runs coroutines on components and steps the engine frame by frame to see when they resume. A
 * Sleeper waits in game or real time, then records that it woke and in which frame. The tests
 * cover time scale, zero waits, routines ended early, and routines that start others.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"

using engine::GameObject;

namespace {
// Counts the frames until a routine wakes after a wait.
struct Sleeper : engine::ComponentOf<Sleeper> {
  bool woke = false;
  uint64_t wokeAtFrame = 0;
  engine::RoutineHandle handle;

  // The coroutine goes on using this after the wait, so it must not be resumed once its component
  // is gone.
  engine::Routine SleepGame(double seconds) {
    co_await engine::WaitForSeconds(seconds);
    Wake();
  }
  engine::Routine SleepReal(double seconds) {
    co_await engine::WaitForSecondsRealtime(seconds);
    Wake();
  }
  void Wake() {
    woke = true;
    wokeAtFrame = engine::Time::frameCount;
  }
};

Sleeper* MakeSleeper() { return GameObject::Create("Sleeper")->AddComponent<Sleeper>(); }
}  // namespace

class RoutineTest : public EngineTest {};

TEST_F(RoutineTest, GameTimeWaitsFollowTheTimeScale) {
  struct Case {
    float timeScale;
    int framesUntilWake;  // 1 s waits at 60 frames a second; 0: never
  };
  // At scale 0.65 a frame adds 0.65/60 s, so 1 s takes 92.3 frames and the wait ends in the 93rd.
  for (const Case c : {Case{1.0f, 60}, Case{0.65f, 93}, Case{0.0f, 0}}) {
    RestartEngine();
    engine::Time::timeScale = c.timeScale;
    Sleeper* s = MakeSleeper();
    s->StartRoutine(s->SleepGame(1.0));
    int frames = 0;
    // The limit of 600 frames ends the loop for scale 0, where the routine never wakes.
    while (!s->woke && frames < 600) {
      engine().Frame(kFrame);
      ++frames;
    }
    if (c.framesUntilWake == 0) {
      EXPECT_FALSE(s->woke) << "time scale 0 stops game-time waits";
    } else {
      EXPECT_EQ(frames, c.framesUntilWake) << "time scale " << c.timeScale;
    }
  }
}

TEST_F(RoutineTest, RealTimeWaitIgnoresTheTimeScale) {
  engine::Time::timeScale = 0.0f;
  Sleeper* s = MakeSleeper();
  s->StartRoutine(s->SleepReal(0.5));
  // 29 frames are about 0.483 s and 31 are about 0.517 s. The 30th lands on 0.5 s itself, where
  // rounding could decide either way, so it is not checked.
  Frames(29);
  EXPECT_FALSE(s->woke);
  Frames(2);
  EXPECT_TRUE(s->woke);
}

TEST_F(RoutineTest, ZeroSecondWaitResumesOnTheNextFrame) {
  Sleeper* s = MakeSleeper();
  engine().Frame(kFrame);
  const uint64_t startFrame = engine::Time::frameCount;
  s->StartRoutine(s->SleepGame(0.0));
  EXPECT_FALSE(s->woke) << "a routine runs to its first wait when started";
  engine().Frame(kFrame);
  EXPECT_TRUE(s->woke);
  EXPECT_EQ(s->wokeAtFrame, startFrame + 1);
}

TEST_F(RoutineTest, RoutineEndsWithItsComponentOrWhenStopped) {
  Sleeper* removed = MakeSleeper();
  removed->StartRoutine(removed->SleepGame(0.1));
  Sleeper* stopped = MakeSleeper();
  stopped->handle = stopped->StartRoutine(stopped->SleepGame(0.1));
  Sleeper* deactivated = MakeSleeper();
  deactivated->StartRoutine(deactivated->SleepGame(0.1));
  EXPECT_EQ(engine().routineCount(), 3u);

  engine::Destroy(&removed->gameObject());
  stopped->StopRoutine(stopped->handle);
  deactivated->gameObject().SetActive(false);
  engine::Ref<Sleeper> removedRef(removed);
  // 30 frames are 0.5 s, well past the 0.1 s waits, so a routine that was still alive would have
  // woken by now.
  Frames(30);
  EXPECT_FALSE(removedRef);
  EXPECT_FALSE(stopped->woke);
  EXPECT_FALSE(deactivated->woke);
  EXPECT_EQ(engine().routineCount(), 0u);
}

TEST_F(RoutineTest, RoutinesStartedInsideRoutinesRun) {
  struct Chain : engine::ComponentOf<Chain> {
    int steps = 0;
    engine::Routine Outer() {
      co_await engine::NextFrame();
      ++steps;
      StartRoutine(Inner());
    }
    engine::Routine Inner() {
      ++steps;
      co_await engine::WaitForSeconds(0.05);
      ++steps;
    }
  };
  auto* c = GameObject::Create("Chain")->AddComponent<Chain>();
  c->StartRoutine(c->Outer());
  // Outer resumes and makes steps 1, then starts Inner, which runs at once to its own wait and
  // makes it 2.
  engine().Frame(kFrame);
  EXPECT_EQ(c->steps, 2);
  // 0.05 s is three frames; the fourth leaves room for rounding.
  Frames(4);
  EXPECT_EQ(c->steps, 3);
}
