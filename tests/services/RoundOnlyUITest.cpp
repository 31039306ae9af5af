#include "services/RoundOnlyUI.h"

#include <gtest/gtest.h>

#include "app/HeadlessRunner.h"
#include "car/Health.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"

namespace {

bool Shown(engine::Engine& engine, const char* name) {
  const engine::GameObject* o = engine.Find(name);
  return o && o->activeInHierarchy();
}

}  // namespace

// The pause button of a round leaves with the round: once the game-over panel is up it is
// hidden (it showed through the panel and over the profile bar), and it is back for the replay.
TEST(RoundOnlyUI, ThePauseButtonGoesWithTheGameOverPanelAndComesBackForTheReplay) {
  engine::LogCapture quiet;
  app::HeadlessRunner runner{3, "idle", -1};
  runner.StartRound();
  runner.Frame();
  ASSERT_TRUE(Shown(runner.engine(), "PauseButton"));
  Health::FindCarInPlay()->GetComponent<Health>()->ApplyDamage(100);
  for (int i = 0; i < 120; ++i) runner.Frame();
  ASSERT_TRUE(Shown(runner.engine(), "ReplayButton")) << "the panel is up";
  EXPECT_FALSE(Shown(runner.engine(), "PauseButton"));
  ASSERT_TRUE(runner.engine().Find("ReplayButton")->GetComponent<engine::Button>()->Click());
  runner.Frame();
  EXPECT_TRUE(Shown(runner.engine(), "PauseButton"));
}
