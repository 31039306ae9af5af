/*
 * Declares the command line flags once and uses that table both for parsing and for the help text.
 * Each declaration ties a flag to a field of a CommandLine, directly or through a callback that
 * checks the value, stores it and returns an error text, empty when the value is accepted. The
 * callbacks hold references to the CommandLine, so it has to live as long as the Flags object that
 * may call them. Flags that depend on each other, such as --screenshot and --at, rely on the order
 * in which they are parsed.
 */
#include "app/CommandLine.h"

#include "platform/device/Flags.h"

namespace app {

namespace {

using engine::Flags;

// "WxH" with both between 64 and 16384 pixels.
bool ParseSize(const std::string& text, int& width, int& height) {
  // The first 'x' divides the text: "1280x720" splits at index 4 into "1280" and "720".
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  const auto w = Flags::WholeNumber(std::string_view(text).substr(0, x), 64, 16384);
  const auto h = Flags::WholeNumber(std::string_view(text).substr(x + 1), 64, 16384);
  // The outputs are written after both halves have passed, so a size with one bad half leaves
  // width and height as they were.
  if (!w || !h) return false;
  width = static_cast<int>(*w);
  height = static_cast<int>(*h);
  return true;
}

// A flag whose value is a whole number from `min` to `max`.
Flags::Apply WholeNumber(int& target, int min, int max, std::string expected) {
  // The target is captured by reference and must outlive the returned callback; the limits and the
  // error text are the callback's own copies. A rejected value leaves the target untouched.
  return [&target, min, max, expected = std::move(expected)](const std::string& value) {
    const auto n = Flags::WholeNumber(value, min, max);
    if (!n) return expected;
    target = static_cast<int>(*n);
    return std::string();
  };
}

// 2^30 is 1073741824, which fits a 32-bit int, so the cast in WholeNumber cannot overflow for
// counts up to this limit.
constexpr int kMaxCount = 1 << 30;

// Declares every flag of the game on `flags`, writing into `cl` as they are parsed.
void Declare(Flags& flags, CommandLine& cl) {
  flags.Switch("--help,-h", cl.help, "show this help and exit");
  flags.Switch("--version", cl.version, "print the game's version and exit");
  flags.Switch("--verbose", cl.verbose, "log everything (default: warnings and errors)");
  flags.Switch("--headless", cl.headless, "run without a window");
  flags.Value("--frames", "N", "run N frames (headless: at 1/60 s), then exit",
              WholeNumber(cl.frames, 0, kMaxCount, "needs a whole number of at least 0"));
  flags.Switch("--print-save", cl.printSave,
               "print the decrypted game data of the data folder and exit");
  flags.Value("--rounds", "N", "headless: play N rounds at 1/60 s a frame, one line each",
              WholeNumber(cl.rounds, 0, kMaxCount, "needs a whole number of at least 0"));
  flags.Value("--seed", "S", "seed of every random source (default 1)",
              [&cl](const std::string& value) {
                // The seed takes the full unsigned 64-bit range, which the int-based WholeNumber
                // helper above could not hold.
                const auto seed = Flags::UnsignedNumber(value);
                if (!seed) return std::string("needs a whole number from 0 to 2^64-1");
                cl.seed = *seed;
                return std::string();
              });
  flags.Value("--bot", "NAME",
              "the driver: idle, random or simple (headless default simple; in the window the "
              "bot drives instead of the player)",
              [&cl](const std::string& value) {
                if (value != "idle" && value != "random" && value != "simple")
                  return std::string("needs idle, random or simple");
                cl.bot = value;
                // The default is already "simple", so the name alone cannot tell an explicit --bot
                // simple from no flag; this records the difference.
                cl.botGiven = true;
                return std::string();
              });
  flags.Value("--mode", "MODE", "what the rounds play: chase (the default) or course",
              [&cl](const std::string& value) {
                if (value != "chase" && value != "course")
                  return std::string("needs chase or course");
                cl.course = value == "course";
                // Noted separately because course is false both for --mode chase and for no
                // --mode.
                cl.modeGiven = true;
                return std::string();
              });
  // Zero is a real request here, a round held at no police; leaving the flag out keeps the field
  // at -1, which means no hold.
  flags.Value("--cops", "N", "hold the police count at N (stress runs, measurements)",
              WholeNumber(cl.cops, 0, kMaxCount, "needs a whole number of at least 0"));
  flags.Switch("--fullscreen", cl.fullscreen, "start in full screen (F11 toggles)");
  // A callback, since this flag has to clear the field. It shares that field with --fullscreen, so
  // whichever of the two is parsed later decides.
  flags.Switch(
      "--windowed", [&cl] { cl.fullscreen = false; }, "start in a window (the default)");
  flags.Value("--size", "WxH", "window size in pixels (default 1280x720)",
              [&cl](const std::string& value) {
                if (!ParseSize(value, cl.width, cl.height))
                  return std::string("needs WIDTHxHEIGHT in pixels (64 to 16384)");
                return std::string();
              });
  flags.Switch(
      "--no-vsync", [&cl] { cl.vsync = false; }, "do not wait for the display between frames");
  flags.Switch("--stats", cl.printStats, "print frame times and draw calls on exit");
  flags.Value("--render-scale", "F",
              "draw the 3D picture at F (0.25 to 1) of the window's resolution",
              [&cl](const std::string& value) {
                const auto scale = Flags::Number(value, 0.25, 1.0);
                if (!scale) return std::string("needs a number from 0.25 to 1");
                cl.renderScale = static_cast<float>(*scale);
                return std::string();
              });
  flags.Value("--screenshot", "PATH", "write the frame at the game time of the next --at as a PNG",
              [&cl](const std::string& value) {
                // The entry starts at time 0, which stands unless an --at follows.
                cl.screenshots.push_back({value, 0.0});
                return std::string();
              });
  flags.Value("--at", "SECONDS",
              "game time of that screenshot (frames of exactly 1/60 s); the game exits after "
              "the last one",
              [&cl](const std::string& value) {
                if (cl.screenshots.empty()) return std::string("follows the --screenshot it times");
                const auto at = Flags::Number(value, 0.0, 1e6);
                if (!at) return std::string("needs a number of seconds of at least 0");
                // The time goes to the latest screenshot: "--screenshot a.png --at 2 --screenshot
                // b.png --at 5" times a.png at 2 and b.png at 5. A second --at before the next
                // --screenshot replaces the first.
                cl.screenshots.back().at = *at;
                return std::string();
              });
  flags.Switch(
      "--no-intro", [&cl] { cl.intro = false; }, "skip the intro video");
  flags.Value("--demo", "N", "show the renderer's test scene with N police cars",
              [&cl](const std::string& value) {
                const auto cops = Flags::WholeNumber(value, 0, 1000);
                if (!cops) return std::string("needs a number of police cars from 0 to 1000");
                // Stored in an optional, so --demo 0 still asks for the test scene, with no cars
                // in it.
                cl.demoCops = static_cast<int>(*cops);
                return std::string();
              });
  flags.Text("--config-dir", "DIR", "keep settings in DIR (default $XDG_CONFIG_HOME/sirens)",
             cl.configDir);
  flags.Text("--data-dir", "DIR", "keep saves in DIR (default $XDG_DATA_HOME/sirens)", cl.dataDir);
  flags.Value("--server", "URL",
              "use the game's server at URL (http://host:port) for backups and leaderboards "
              "(default: the build setting, else offline)",
              [&cl](const std::string& value) {
                // Searching backwards from position 0 can match only at the very start, which
                // makes this a prefix test.
                if (value.rfind("http://", 0) != 0 && value.rfind("https://", 0) != 0)
                  return std::string("needs an http:// or https:// address");
                cl.server = value;
                return std::string();
              });
}

}  // namespace

std::string UsageText() {
  // Declare needs fields to bind to, but nothing is parsed here, so this object just keeps its
  // defaults while the help text is built.
  CommandLine unused;
  Flags flags("sirens");
  Declare(flags, unused);
  return "Usage: sirens [flags]   (a value follows its flag: --flag value or --flag=value)\n" +
         flags.Help();
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
  CommandLine cl;
  Flags flags("sirens");
  Declare(flags, cl);
  // Flags parsed before the bad one may already have written into cl; returning nothing drops that
  // half-filled result.
  if (!flags.Parse(args, error)) return std::nullopt;
  return cl;
}

}  // namespace app
