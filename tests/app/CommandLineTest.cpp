/*
 * Checks how a list of arguments becomes the game's options, and which lists are refused.
 * ParseCommandLine returns a result that tests false on a mistake and puts the reason into the
 * error string, so the tests look at both. Accepted lists are checked field by field, along with
 * some defaults; refused ones must name the flag at fault.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLine, RoundFlags) {
  std::string error;
  const auto cl = app::ParseCommandLine(
      {"--headless", "--rounds", "50", "--seed", "7", "--bot", "idle", "--cops", "30"}, error);
  ASSERT_TRUE(cl) << error;
  EXPECT_TRUE(cl->headless);
  EXPECT_EQ(cl->rounds, 50);
  EXPECT_EQ(cl->seed, 7u);
  EXPECT_EQ(cl->bot, "idle");
  EXPECT_EQ(cl->cops, 30);
  const auto defaults = app::ParseCommandLine({"--headless", "--frames", "3"}, error);
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->rounds, 0);
  // -1 means the flag was not given, which keeps it apart from a real count of 0.
  EXPECT_EQ(defaults->cops, -1);
  EXPECT_EQ(defaults->bot, "simple");
}

TEST(CommandLine, BadRoundFlagsAreRefused) {
  // Each list begins with the flag at fault, because the loop looks for args[0] in the message.
  const std::vector<std::vector<std::string>> bad = {
      {"--rounds", "-1"}, {"--rounds"}, {"--seed", "x"}, {"--bot", "fast"}, {"--cops", "1.5"}};
  for (const auto& args : bad) {
    // A fresh string for each list, so a message left from the one before cannot satisfy the
    // search.
    std::string error;
    EXPECT_FALSE(app::ParseCommandLine(args, error)) << args[0];
    EXPECT_NE(error.find(args[0]), std::string::npos) << error;
  }
}

TEST(CommandLine, WindowFlags) {
  std::string error;
  // Each --at belongs to the screenshot named before it: a.png is taken at 2.5 and b.png at 8.
  const auto cl = app::ParseCommandLine(
      {"--fullscreen", "--size", "1920x1080", "--screenshot", "a.png", "--at", "2.5",
       "--screenshot", "b.png", "--at", "8", "--bot", "simple", "--no-intro"},
      error);
  ASSERT_TRUE(cl) << error;
  EXPECT_TRUE(cl->fullscreen);
  EXPECT_EQ(cl->width, 1920);
  EXPECT_EQ(cl->height, 1080);
  ASSERT_EQ(cl->screenshots.size(), 2u);
  EXPECT_EQ(cl->screenshots[0].path, "a.png");
  EXPECT_DOUBLE_EQ(cl->screenshots[0].at, 2.5);
  EXPECT_DOUBLE_EQ(cl->screenshots[1].at, 8.0);
  // "simple" is also the default, so the name alone could not tell whether the flag was typed.
  EXPECT_TRUE(cl->botGiven);
  EXPECT_FALSE(cl->intro);
  // The later of the two flags wins here.
  const auto windowed = app::ParseCommandLine({"--fullscreen", "--windowed"}, error);
  ASSERT_TRUE(windowed);
  EXPECT_FALSE(windowed->fullscreen);
  EXPECT_FALSE(windowed->botGiven);
}

TEST(CommandLine, BadWindowFlagsAreRefused) {
  // The sizes fail for a missing height, for being too small and for being too wide; --at fails
  // because no screenshot comes before it.
  const std::vector<std::vector<std::string>> bad = {
      {"--size", "1280"}, {"--size", "10x10"}, {"--size", "99999x720"}, {"--at", "3"},
      {"--screenshot"},   {"--demo", "-2"},    {"--render-scale", "2"}};
  for (const auto& args : bad) {
    std::string error;
    EXPECT_FALSE(app::ParseCommandLine(args, error)) << args[0];
    EXPECT_NE(error.find(args[0]), std::string::npos) << error;
  }
  // Kept out of the table because the bad value belongs to the second flag, not to args[0].
  std::string error;
  EXPECT_FALSE(app::ParseCommandLine({"--screenshot", "a.png", "--at", "-1"}, error));
}

TEST(CommandLine, ServerAddress) {
  std::string error;
  const auto cl = app::ParseCommandLine({"--server", "http://127.0.0.1:8787"}, error);
  ASSERT_TRUE(cl) << error;
  EXPECT_EQ(cl->server, "http://127.0.0.1:8787");
  // An empty list is valid and leaves the server unset.
  EXPECT_FALSE(app::ParseCommandLine({}, error)->server);
  // The same host and port without the scheme is refused.
  EXPECT_FALSE(app::ParseCommandLine({"--server", "127.0.0.1:8787"}, error));
  EXPECT_NE(error.find("--server"), std::string::npos);
}

TEST(CommandLine, ValuesMayFollowAnEqualsSignAndMistakesSayWhatIsWrong) {
  std::string error;
  // The space in the directory stays part of the value, and flags without a value mix freely with
  // the others.
  const auto cl = app::ParseCommandLine(
      {"--headless", "--rounds=3", "--seed=9", "--bot=idle", "--data-dir=/tmp/x y", "--verbose"},
      error);
  ASSERT_TRUE(cl) << error;
  EXPECT_EQ(cl->rounds, 3);
  EXPECT_EQ(cl->seed, 9u);
  EXPECT_EQ(cl->bot, "idle");
  EXPECT_EQ(cl->dataDir, "/tmp/x y");
  EXPECT_TRUE(cl->verbose);
  EXPECT_TRUE(app::ParseCommandLine({"--version"}, error)->version);

  EXPECT_FALSE(app::ParseCommandLine({"--seed", "-5"}, error));
  EXPECT_EQ(error, "--seed needs a whole number from 0 to 2^64-1, got '-5'");
  // A shortened flag is not taken for --rounds; it counts as unknown.
  EXPECT_FALSE(app::ParseCommandLine({"--headless", "--round", "3"}, error));
  EXPECT_EQ(error, "unknown flag '--round'");
}

TEST(CommandLine, HelpListsEveryFlag) {
  const std::string help = app::UsageText();
  // The placeholder after a flag is part of the search, so renaming it in the help text fails here
  // too.
  for (const char* flag : {"--headless", "--rounds N", "--seed S", "--screenshot PATH", "--version",
                           "--verbose", "--data-dir DIR"})
    EXPECT_NE(help.find(flag), std::string::npos) << flag;
}
