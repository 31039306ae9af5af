/*
 * Checks the rate limit on repeated log lines and the routing of lines by level to standard error,
 * a file and a capture. The filter tests pass the time in by hand, so they depend on no clock. The
 * level and the open file are static state of Log, so each log test closes its file and sets the
 * level back to Info at its end.
 */
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

TEST(RepeatFilter, AFaultMetEveryFrameShowsOnceASecond) {
  engine::RepeatFilter filter(1.0);
  int shown = 0;
  for (int frame = 0; frame < 180; ++frame)  // three seconds at 60 frames a second
    shown += filter.Admit("<ArenaManager2> PlayerReference is null!", frame / 60.0);
  // Frames 0, 60 and 120 fall at exactly 0.0, 1.0 and 2.0 seconds and the last frame at about
  // 2.98, which makes three.
  EXPECT_EQ(shown, 3);
  // Another text is another line: it is not held back by the first.
  EXPECT_TRUE(filter.Admit("<DataManager> something else", 2.99));
  // Only 0.51 seconds after the shown line. This refused call must not restart the interval, or
  // the one at 4.0, just half a second later, would be refused too.
  EXPECT_FALSE(filter.Admit("<DataManager> something else", 3.5));
  EXPECT_TRUE(filter.Admit("<DataManager> something else", 4.0));
}

TEST(RepeatFilter, WithoutAnIntervalEveryLineShows) {
  engine::RepeatFilter filter;
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(filter.Admit("same", 0.0));
}

TEST(RepeatFilter, ManyDistinctLinesAreAllShownAndNoneIsForgottenTooEarly) {
  engine::RepeatFilter filter(1.0);
  for (int i = 0; i < 5000; ++i) EXPECT_TRUE(filter.Admit("line " + std::to_string(i), 0.0));
  EXPECT_FALSE(filter.Admit("line 4999", 0.5));
  // Exactly one interval after 0.0 already counts as long enough.
  EXPECT_TRUE(filter.Admit("line 0", 1.0));
}

TEST(Log, TheFileKeepsLinesFromItsLevelThatStandardErrorLeavesOut) {
  const auto file = std::filesystem::temp_directory_path() / "sirens-tests/log/sirens.log";
  // The whole text is compared below, so a file left by an earlier run must go.
  std::filesystem::remove_all(file.parent_path());
  std::string error;
  ASSERT_TRUE(engine::Log::OpenFile(file, engine::LogLevel::Info, error)) << error;
  engine::Log::SetMinimumLevel(engine::LogLevel::Error);  // standard error stays quiet
  engine::Log::Info("an information line");
  {
    engine::LogCapture capture;  // a capture takes lines from every output
    engine::Log::Warning("captured only");
  }
  engine::Log::Warning("a warning line");
  // An empty path closes the file, so the next line must not appear in it.
  ASSERT_TRUE(engine::Log::OpenFile({}, engine::LogLevel::Info, error));
  engine::Log::SetMinimumLevel(engine::LogLevel::Info);
  engine::Log::Info("after the file closed");
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "an information line\nwarning: a warning line\n");
}

// A line built only when it shows must still reach every output that would take it.
TEST(Log, ALineShowsWhereverAnOutputTakesItsLevel) {
  const auto file = std::filesystem::temp_directory_path() / "sirens-tests/log-shows/sirens.log";
  std::filesystem::remove_all(file.parent_path());
  std::string error;
  engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
  EXPECT_FALSE(engine::Log::Shows(engine::LogLevel::Info));
  EXPECT_TRUE(engine::Log::Shows(engine::LogLevel::Warning));
  {
    engine::LogCapture capture;
    EXPECT_TRUE(engine::Log::Shows(engine::LogLevel::Info));
  }
  ASSERT_TRUE(engine::Log::OpenFile(file, engine::LogLevel::Info, error)) << error;
  EXPECT_TRUE(engine::Log::Shows(engine::LogLevel::Info));
  ASSERT_TRUE(engine::Log::OpenFile({}, engine::LogLevel::Info, error));
  engine::Log::SetMinimumLevel(engine::LogLevel::Info);
  EXPECT_TRUE(engine::Log::Shows(engine::LogLevel::Info));
}
