#include "server/ServerCommandLine.h"

#include <gtest/gtest.h>

TEST(ServerCommandLine, FlagsAndTheBlacklistCommand) {
  std::string error;
  const auto serve = server::ParseServerCommandLine({"--port=9000", "--db", "x.sqlite"}, error);
  ASSERT_TRUE(serve) << error;
  EXPECT_EQ(serve->port, 9000);
  EXPECT_EQ(serve->db, "x.sqlite");
  EXPECT_EQ(serve->bind, "127.0.0.1");
  EXPECT_FALSE(serve->blacklist);

  const auto blacklist =
      server::ParseServerCommandLine({"set-blacklist", "[\"1.0.4\"]", "--db=y.sqlite"}, error);
  ASSERT_TRUE(blacklist) << error;
  EXPECT_EQ(blacklist->blacklist, "[\"1.0.4\"]");
  EXPECT_EQ(blacklist->db, "y.sqlite");

  EXPECT_FALSE(server::ParseServerCommandLine({"--port", "0"}, error));
  EXPECT_EQ(error, "--port needs a number from 1 to 65535, got '0'");
  EXPECT_FALSE(server::ParseServerCommandLine({"--verbose"}, error));
  EXPECT_EQ(error, "unknown flag '--verbose'");
  EXPECT_FALSE(server::ParseServerCommandLine({"set-blacklist", "[1]"}, error));
}
