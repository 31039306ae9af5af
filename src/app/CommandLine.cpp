#include "app/CommandLine.h"

#include <charconv>

namespace app {

namespace {
bool ParseInt(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}
}  // namespace

const char* UsageText() {
  return "Usage: sirens [flags]\n"
         "  --help               show this help and exit\n"
         "  --headless           run without a window\n"
         "  --frames N           headless: run N frames at 1/60 s, then exit\n"
         "  --print-save         print the decrypted game data of the data folder and exit\n"
         "  --rounds N           headless: play N rounds at 1/60 s a frame, one line each\n"
         "  --seed S             headless: seed of every random source (default 1)\n"
         "  --bot NAME           headless driver: idle, random or simple (default simple)\n"
         "  --cops N             headless: hold the police count at N (stress runs)\n"
         "  --config-dir DIR     keep settings in DIR (default $XDG_CONFIG_HOME/sirens)\n"
         "  --data-dir DIR       keep saves in DIR (default $XDG_DATA_HOME/sirens)\n"
         "  --server URL         use the game's server at URL (http://host:port) for backups\n"
         "                       and leaderboards (default: the build setting, else offline)\n";
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
  CommandLine cl;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](const char* flag) -> const std::string* {
      if (i + 1 >= args.size()) {
        error = std::string(flag) + " needs a value";
        return nullptr;
      }
      return &args[++i];
    };
    if (a == "--help" || a == "-h") {
      cl.help = true;
    } else if (a == "--headless") {
      cl.headless = true;
    } else if (a == "--print-save") {
      cl.printSave = true;
    } else if (a == "--frames") {
      const std::string* v = value("--frames");
      if (!v) return std::nullopt;
      if (!ParseInt(*v, cl.frames) || cl.frames < 0) {
        error = "--frames needs a whole number of at least 0, got '" + *v + "'";
        return std::nullopt;
      }
    } else if (a == "--rounds" || a == "--cops") {
      const std::string* v = value(a.c_str());
      if (!v) return std::nullopt;
      int& target = a == "--rounds" ? cl.rounds : cl.cops;
      if (!ParseInt(*v, target) || target < 0) {
        error = a + " needs a whole number of at least 0, got '" + *v + "'";
        return std::nullopt;
      }
    } else if (a == "--seed") {
      const std::string* v = value("--seed");
      if (!v) return std::nullopt;
      const char* end = v->data() + v->size();
      auto [ptr, ec] = std::from_chars(v->data(), end, cl.seed);
      if (ec != std::errc() || ptr != end) {
        error = "--seed needs a whole number, got '" + *v + "'";
        return std::nullopt;
      }
    } else if (a == "--bot") {
      const std::string* v = value("--bot");
      if (!v) return std::nullopt;
      if (*v != "idle" && *v != "random" && *v != "simple") {
        error = "--bot needs idle, random or simple, got '" + *v + "'";
        return std::nullopt;
      }
      cl.bot = *v;
    } else if (a == "--config-dir") {
      const std::string* v = value("--config-dir");
      if (!v) return std::nullopt;
      cl.configDir = *v;
    } else if (a == "--data-dir") {
      const std::string* v = value("--data-dir");
      if (!v) return std::nullopt;
      cl.dataDir = *v;
    } else if (a == "--server") {
      const std::string* v = value("--server");
      if (!v) return std::nullopt;
      if (v->rfind("http://", 0) != 0 && v->rfind("https://", 0) != 0) {
        error = "--server needs an http:// or https:// address, got '" + *v + "'";
        return std::nullopt;
      }
      cl.server = *v;
    } else {
      error = "unknown flag '" + a + "'";
      return std::nullopt;
    }
  }
  return cl;
}

}  // namespace app
