/*
 * Turns the argument list into a ServerCommandLine, or into an error text. A leading subcommand is
 * read first together with its argument, then the remaining arguments go through the flag parser,
 * so --db works after a subcommand too. Declare is the one table of flags, shared by parsing and
 * by the usage text, and its setters write straight into the structure they were given.
 */
#include "server/ServerCommandLine.h"

#include <nlohmann/json.hpp>

#include "platform/device/Flags.h"

namespace server {

namespace {
// An empty array passes, so `set-blacklist []` replaces the list with an empty one; an empty text
// inside the array does not.
bool IsVersionList(const nlohmann::json& value) {
  if (!value.is_array()) return false;
  for (const auto& item : value) {
    if (!item.is_string() || item.get_ref<const std::string&>().empty()) return false;
  }
  return true;
}

// The setters hold a reference to `cl`, so it must live as long as `flags` parses. Each returns an
// error text, empty when the value is accepted. The defaults in the help texts are written by hand
// and have to match the initialisers of ServerCommandLine.
void Declare(engine::Flags& flags, ServerCommandLine& cl) {
  flags.Switch("--help,-h", cl.help, "show this help and exit");
  flags.Switch("--version", cl.version, "print the version and exit");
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
  flags.Value("--db", "PATH",
              "the database: a SQLite file, or postgresql://... (default sirens-server.sqlite)",
              [&cl](const std::string& value) {
                cl.db = value;
                return std::string();
              });
  flags.Value("--trusted-proxy", "ADDR",
              "a proxy in front of the server (repeatable): only its requests have their "
              "client address taken from X-Forwarded-For",
              [&cl](const std::string& value) {
                cl.trustedProxies.insert(value);
                return std::string();
              });
}

// The subcommands take their argument first: "set-blacklist JSON", "prune-boards DAYS".
bool ParseSubcommand(const std::vector<std::string>& args, ServerCommandLine& cl,
                     std::string& error) {
  const std::string argument = args.size() > 1 ? args[1] : "";
  if (args[0] == "set-blacklist") {
    if (args.size() < 2) {
      error = "set-blacklist needs a JSON array of versions";
      return false;
    }
    // With exceptions off, broken JSON comes back as a discarded value instead of a throw.
    const auto list = nlohmann::json::parse(argument, nullptr, false);
    if (list.is_discarded() || !IsVersionList(list)) {
      error = "set-blacklist needs a JSON array of version texts, got '" + argument + "'";
      return false;
    }
    // Dumped again rather than kept as typed, so extra spacing goes: `[ "1.0.4" ]` becomes
    // `["1.0.4"]`.
    cl.blacklist = list.dump();
    return true;
  }
  // Here args[0] is prune-boards, since the caller lets only the two names in.
  const auto days = engine::Flags::WholeNumber(argument, 0, 1'000'000);
  if (!days) {
    error = "prune-boards needs a number of days (0 or more), got '" + argument + "'";
    return false;
  }
  cl.pruneDays = static_cast<int>(*days);
  return true;
}
}  // namespace

const char* ServerUsageText() {
  // Built on the first call and kept, so the returned pointer stays valid. The flags are declared
  // only for their help, and nothing is parsed into `unused`.
  static const std::string text = [] {
    ServerCommandLine unused;
    engine::Flags flags("sirens-server");
    Declare(flags, unused);
    return "Usage: sirens-server [--port N] [--bind ADDR] [--db PATH] [--trusted-proxy ADDR]...\n"
           "       sirens-server set-blacklist JSON [--db PATH]\n"
           "       sirens-server prune-boards DAYS [--db PATH]\n"
           "  set-blacklist         replace BlacklistedVersions with a JSON array of version\n"
           "                        texts, for example '[\"1.0.4\"]', and exit\n"
           "  prune-boards          remove the day and month leaderboards that ended more than\n"
           "                        DAYS days ago, and exit\n" +
           flags.Help();
  }();
  return text.c_str();
}

std::optional<ServerCommandLine> ParseServerCommandLine(const std::vector<std::string>& args,
                                                        std::string& error) {
  ServerCommandLine cl;
  std::vector<std::string> flagArgs = args;
  if (!args.empty() && (args[0] == "set-blacklist" || args[0] == "prune-boards")) {
    if (!ParseSubcommand(args, cl, error)) return std::nullopt;
    // Drops the subcommand and its argument: `prune-boards 30 --db x` leaves `--db x` for the
    // flags. A subcommand counts only as the first argument; elsewhere it reaches the flag parser
    // like any other word.
    flagArgs.erase(flagArgs.begin(), flagArgs.begin() + std::min<size_t>(2, flagArgs.size()));
  }
  engine::Flags flags("sirens-server");
  Declare(flags, cl);
  if (!flags.Parse(flagArgs, error)) return std::nullopt;
  return cl;
}

}  // namespace server
