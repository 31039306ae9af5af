#include "bots/AbilityUse.h"

#include <gtest/gtest.h>

#include <string>

#include "app/HeadlessRunner.h"
#include "platform/core/Log.h"

namespace {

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
