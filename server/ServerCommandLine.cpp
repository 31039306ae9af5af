#include "server/ServerCommandLine.h"

#include <charconv>

#include <nlohmann/json.hpp>

namespace server {

namespace {
bool IsVersionList(const nlohmann::json& value) {
  if (!value.is_array()) return false;
  for (const auto& item : value) {
    if (!item.is_string() || item.get_ref<const std::string&>().empty()) return false;
  }
  return true;
}
}  // namespace

const char* ServerUsageText() {
  return "Usage: sirens-server [--port N] [--bind ADDR] [--db PATH]\n"
         "       sirens-server set-blacklist JSON [--db PATH]\n"
         "  --port N         listen on port N (default 8787)\n"
         "  --bind ADDR      listen on address ADDR (default 127.0.0.1)\n"
         "  --db PATH        the SQLite file of the database (default sirens-server.sqlite)\n"
         "  set-blacklist    replace BlacklistedVersions with a JSON array of version texts,\n"
         "                   for example '[\"1.0.4\"]', and exit\n";
}

std::optional<ServerCommandLine> ParseServerCommandLine(const std::vector<std::string>& args,
                                                        std::string& error) {
  ServerCommandLine cl;
  size_t i = 0;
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
    i = 2;
  }
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      cl.help = true;
      continue;
    }
    if (a != "--port" && a != "--bind" && a != "--db") {
      error = "unknown flag '" + a + "'";
      return std::nullopt;
    }
    if (i + 1 >= args.size()) {
      error = a + " needs a value";
      return std::nullopt;
    }
    const std::string& v = args[++i];
    if (a == "--port") {
      const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), cl.port);
      if (ec != std::errc() || end != v.data() + v.size() || cl.port < 1 || cl.port > 65535) {
        error = "--port needs a number from 1 to 65535, got '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--bind") {
      cl.bind = v;
    } else {
      cl.db = v;
    }
  }
  return cl;
}

}  // namespace server
