#pragma once

#include <optional>
#include <string>
#include <vector>

namespace server {

// sirens-server [--port N] [--bind ADDR] [--db PATH]
// sirens-server set-blacklist JSON [--db PATH]
struct ServerCommandLine {
  bool help = false;
  int port = 8787;
  std::string bind = "127.0.0.1";
  std::string db = "sirens-server.sqlite";
  std::optional<std::string> blacklist;  // set-blacklist: the JSON array of version texts
};

std::optional<ServerCommandLine> ParseServerCommandLine(const std::vector<std::string>& args,
                                                        std::string& error);
const char* ServerUsageText();

}  // namespace server
