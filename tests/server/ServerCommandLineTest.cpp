/*
 * Checks how command-line arguments become server settings, with accepted forms and defaults in
 * one test and refusals in the other. On a mistake the parser returns an empty result and puts the
 * reason in `error`.
 */
#include "server/ServerCommandLine.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

TEST(ServerCommandLine, FlagsAndTheOperatorCommands) {
  std::string error;
  const auto serve = server::ParseServerCommandLine({"--port=9000", "--db", "x.sqlite"}, error);
  ASSERT_TRUE(serve) << error;
  EXPECT_EQ(serve->port, 9000);
  EXPECT_EQ(serve->db, "x.sqlite");
  // No --bind was given, so this is the default: loopback only.
  EXPECT_EQ(serve->bind, "127.0.0.1");
  EXPECT_FALSE(serve->blacklist);

  const auto proxied = server::ParseServerCommandLine(
      {"--trusted-proxy", "10.0.0.1", "--trusted-proxy=10.0.0.2", "--version"}, error);
  ASSERT_TRUE(proxied) << error;
  // A repeated flag adds to the set instead of replacing the earlier value.
  EXPECT_EQ(proxied->trustedProxies, (std::set<std::string>{"10.0.0.1", "10.0.0.2"}));
  EXPECT_TRUE(proxied->version);
  EXPECT_EQ(server::ParseServerCommandLine({"prune-boards", "30"}, error)->pruneDays, 30);

  const auto blacklist =
      server::ParseServerCommandLine({"set-blacklist", "[\"1.0.4\"]", "--db=y.sqlite"}, error);
  ASSERT_TRUE(blacklist) << error;
  EXPECT_EQ(blacklist->blacklist, "[\"1.0.4\"]");
  // Flags may also follow a command and its argument.
  EXPECT_EQ(blacklist->db, "y.sqlite");
}

TEST(ServerCommandLine, MistakesAreOneLine) {
  struct Case {
    std::vector<std::string> args;
    const char* error;  // "" where only a one-line message is checked
  };
  // "80x" must not pass as 80, and "[1]" is a list but holds a number where a string is needed.
  const Case cases[] = {
      {{"--port", "0"}, "--port needs a number from 1 to 65535, got '0'"},
      {{"--verbose"}, "unknown flag '--verbose'"},
      {{"--port", "80x"}, ""},
      {{"--bind"}, ""},
      {{"--trusted-proxy"}, ""},
      {{"set-blacklist"}, ""},
      {{"set-blacklist", "1.0.4"}, ""},
      {{"set-blacklist", "[1]"}, ""},
      {{"prune-boards"}, ""},
      {{"prune-boards", "-1"}, ""},
  };
  for (const Case& c : cases) {
    // New for each case, so an earlier message cannot satisfy the check.
    std::string error;
    EXPECT_FALSE(server::ParseServerCommandLine(c.args, error)) << c.args[0];
    EXPECT_FALSE(error.empty()) << c.args[0];
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    if (*c.error) {
      EXPECT_EQ(error, c.error);
    }
  }
}
