#include "server/ServerCommandLine.h"

#include <nlohmann/json.hpp>

#include "platform/device/Flags.h"

namespace server {

namespace {
bool IsVersionList(const nlohmann::json& value) {
  if (!value.is_array()) return false;
  for (const auto& item : value) {
    if (!item.is_string() || item.get_ref<const std::string&>().empty()) return false;
  }
  return true;
}

void Declare(engine::Flags& flags, ServerCommandLine& cl) {
  flags.Switch("--help,-h", cl.help, "show this help and exit");
  flags.Value("--port", "N", "listen on port N (default 8787)", [&cl](const std::string& value) {
    const auto port = engine::Flags::WholeNumber(value, 1, 65535);
    if (!port) return std::string("needs a number from 1 to 65535");
    cl.port = static_cast<int>(*port);
    return std::string();
  });
  flags.Value("--bind", "ADDR", "listen on address ADDR (default 127.0.0.1)",
              [&cl](const std::string& value) {
                cl.bind = value;
                return std::string();
              });
  flags.Value("--db", "PATH", "the SQLite file of the database (default sirens-server.sqlite)",
              [&cl](const std::string& value) {
                cl.db = value;
                return std::string();
              });
}
}  // namespace

const char* ServerUsageText() {
  static const std::string text = [] {
    ServerCommandLine unused;
    engine::Flags flags("sirens-server");
    Declare(flags, unused);
    return "Usage: sirens-server [--port N] [--bind ADDR] [--db PATH]\n"
           "       sirens-server set-blacklist JSON [--db PATH]\n"
           "  set-blacklist         replace BlacklistedVersions with a JSON array of version\n"
           "                        texts, for example '[\"1.0.4\"]', and exit\n" +
           flags.Help();
  }();
  return text.c_str();
}

std::optional<ServerCommandLine> ParseServerCommandLine(const std::vector<std::string>& args,
                                                        std::string& error) {
  ServerCommandLine cl;
  std::vector<std::string> flagArgs = args;
  if (!args.empty() && args[0] == "set-blacklist") {
    if (args.size() < 2) {
      error = "set-blacklist needs a JSON array of versions";
      return std::nullopt;
    }
    const auto list = nlohmann::json::parse(args[1], nullptr, false);
    if (list.is_discarded() || !IsVersionList(list)) {
      error = "set-blacklist needs a JSON array of version texts, got '" + args[1] + "'";
      return std::nullopt;
    }
    cl.blacklist = list.dump();
    flagArgs.erase(flagArgs.begin(), flagArgs.begin() + 2);
  }
  engine::Flags flags("sirens-server");
  Declare(flags, cl);
  if (!flags.Parse(flagArgs, error)) return std::nullopt;
  return cl;
}

}  // namespace server
