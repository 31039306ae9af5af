#include "app/CommandLine.h"

#include <charconv>

namespace app {

namespace {
bool ParseInt(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

bool ParseNumber(const std::string& text, double& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && out >= 0.0 && out < 1e6;
}

// "WxH" with both between 64 and 16384 pixels.
bool ParseSize(const std::string& text, int& width, int& height) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  return ParseInt(text.substr(0, x), width) && ParseInt(text.substr(x + 1), height) &&
         width >= 64 && height >= 64 && width <= 16384 && height <= 16384;
}
}  // namespace

const char* UsageText() {
  return "Usage: sirens [flags]\n"
         "  --help               show this help and exit\n"
         "  --headless           run without a window\n"
         "  --frames N           run N frames (headless: at 1/60 s), then exit\n"
         "  --print-save         print the decrypted game data of the data folder and exit\n"
         "  --rounds N           headless: play N rounds at 1/60 s a frame, one line each\n"
         "  --seed S             headless: seed of every random source (default 1)\n"
         "  --bot NAME           the driver: idle, random or simple (headless default simple;\n"
         "                       in the window the bot drives instead of the player)\n"
         "  --cops N             hold the police count at N (stress runs, measurements)\n"
         "  --fullscreen         start in full screen (F11 toggles)\n"
         "  --windowed           start in a window (the default)\n"
         "  --size WxH           window size in pixels (default 1280x720)\n"
         "  --no-vsync           do not wait for the display between frames\n"
         "  --stats              print frame times and draw calls on exit\n"
         "  --render-scale F     draw the 3D picture at F (0.25 to 1) of the window's resolution\n"
         "  --screenshot PATH    write the frame at the game time of the next --at as a PNG\n"
         "  --at SECONDS         game time of that screenshot (frames of exactly 1/60 s); the\n"
         "                       game exits after the last one\n"
         "  --no-intro           skip the intro video\n"
         "  --demo N             show the renderer's test scene with N police cars\n"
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
      cl.botGiven = true;
    } else if (a == "--fullscreen") {
      cl.fullscreen = true;
    } else if (a == "--windowed") {
      cl.fullscreen = false;
    } else if (a == "--no-intro") {
      cl.intro = false;
    } else if (a == "--no-vsync") {
      cl.vsync = false;
    } else if (a == "--stats") {
      cl.printStats = true;
    } else if (a == "--size") {
      const std::string* v = value("--size");
      if (!v) return std::nullopt;
      if (!ParseSize(*v, cl.width, cl.height)) {
        error = "--size needs WIDTHxHEIGHT in pixels (64 to 16384), got '" + *v + "'";
        return std::nullopt;
      }
    } else if (a == "--render-scale") {
      const std::string* v = value("--render-scale");
      if (!v) return std::nullopt;
      double scale = 0.0;
      if (!ParseNumber(*v, scale) || scale < 0.25 || scale > 1.0) {
        error = "--render-scale needs a number from 0.25 to 1, got '" + *v + "'";
        return std::nullopt;
      }
      cl.renderScale = static_cast<float>(scale);
    } else if (a == "--screenshot") {
      const std::string* v = value("--screenshot");
      if (!v) return std::nullopt;
      cl.screenshots.push_back({*v, 0.0});
    } else if (a == "--at") {
      const std::string* v = value("--at");
      if (!v) return std::nullopt;
      if (cl.screenshots.empty()) {
        error = "--at follows the --screenshot it times";
        return std::nullopt;
      }
      if (!ParseNumber(*v, cl.screenshots.back().at)) {
        error = "--at needs a number of seconds of at least 0, got '" + *v + "'";
        return std::nullopt;
      }
    } else if (a == "--demo") {
      const std::string* v = value("--demo");
      if (!v) return std::nullopt;
      int cops = 0;
      if (!ParseInt(*v, cops) || cops < 0 || cops > 1000) {
        error = "--demo needs a number of police cars from 0 to 1000, got '" + *v + "'";
        return std::nullopt;
      }
      cl.demoCops = cops;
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
