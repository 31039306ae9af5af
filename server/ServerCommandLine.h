#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace server {

// sirens-server [--port N] [--bind ADDR] [--db PATH] [--trusted-proxy ADDR]...
// sirens-server set-blacklist JSON [--db PATH]
// sirens-server prune-boards DAYS [--db PATH]
struct ServerCommandLine {
  bool help = false;
  bool version = false;
  int port = 8787;
  std::string bind = "127.0.0.1";
  std::string db = "sirens-server.sqlite";
  std::set<std::string> trustedProxies;
  std::optional<std::string> blacklist;  // set-blacklist: the JSON array of version texts
  std::optional<int> pruneDays;          // prune-boards: the age of the oldest board kept
};

std::optional<ServerCommandLine> ParseServerCommandLine(const std::vector<std::string>& args,
                                                        std::string& error);
const char* ServerUsageText();

}  // namespace server
