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
  return "Usage: sirens-server [--port N] [--bind ADDR] [--db PATH] [--trusted-proxy ADDR]...\n"
         "       sirens-server set-blacklist JSON [--db PATH]\n"
         "       sirens-server prune-boards DAYS [--db PATH]\n"
         "  --port N         listen on port N (default 8787)\n"
         "  --bind ADDR      listen on address ADDR (default 127.0.0.1)\n"
         "  --db PATH        the SQLite file of the database (default sirens-server.sqlite)\n"
         "  --trusted-proxy ADDR\n"
         "                   a proxy in front of the server (repeatable): only its requests\n"
         "                   have their client address taken from X-Forwarded-For\n"
         "  --version        print the version and exit\n"
         "  set-blacklist    replace BlacklistedVersions with a JSON array of version texts,\n"
         "                   for example '[\"1.0.4\"]', and exit\n"
         "  prune-boards     remove the day and month leaderboards that ended more than DAYS\n"
         "                   days ago, and exit\n";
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
  } else if (!args.empty() && args[0] == "prune-boards") {
    int days = -1;
    const std::string text = args.size() > 1 ? args[1] : "";
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), days);
    if (ec != std::errc() || end != text.data() + text.size() || days < 0) {
      error = "prune-boards needs a number of days (0 or more), got '" + text + "'";
      return std::nullopt;
    }
    cl.pruneDays = days;
    i = 2;
  }
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      cl.help = true;
      continue;
    }
    if (a == "--version") {
      cl.version = true;
      continue;
    }
    if (a != "--port" && a != "--bind" && a != "--db" && a != "--trusted-proxy") {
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
    } else if (a == "--trusted-proxy") {
      cl.trustedProxies.insert(v);
    } else {
      cl.db = v;
    }
  }
  return cl;
}

}  // namespace server
