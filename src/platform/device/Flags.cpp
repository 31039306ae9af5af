/*
 * Wraps CLI11 so that flags run the program's own callbacks and mistakes come back as text. The
 * registration methods add options to one CLI::App, and must be called before Parse or Help, which
 * both work from that list. Parse runs the callbacks while it reads, then turns exceptions and
 * leftover arguments into the error line. The number helpers hold no state and can serve inside an
 * Apply callback.
 */
#include "platform/device/Flags.h"

#include <charconv>
#include <sstream>

#include <CLI/CLI.hpp>

namespace engine {

// Defined here so that the header does not need CLI11.
struct Flags::Parser {
  CLI::App app;
};

namespace {

// CLI11's value-less spellings ("--help,-h") name the flag by its first long spelling.
std::string FirstName(const std::string& names) { return names.substr(0, names.find(',')); }

template <typename T>
std::optional<T> Parse(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be used up, so "12x" is refused, as are an empty text, a leading space or
  // plus sign, and a number too large for T.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace

Flags::Flags(std::string program) : m_parser(std::make_unique<Parser>()) {
  CLI::App& app = m_parser->app;
  app.name(std::move(program));
  app.set_help_flag();  // the program declares --help itself, as a plain switch
  app.allow_extras();   // named one by one in Parse, in the program's words
}

// Defaulted here, where Parser is complete, as the unique_ptr needs to delete it.
Flags::~Flags() = default;

void Flags::Switch(const std::string& names, std::function<void()> onGiven,
                   const std::string& description) {
  // Triggering on parse runs the callback as the flag is read, which is what makes flags take
  // effect in command-line order.
  m_parser->app.add_flag_callback(names, std::move(onGiven), description)->trigger_on_parse();
}

void Flags::Switch(const std::string& names, bool& target, const std::string& description) {
  // The target is held by reference and must outlive parsing.
  Switch(
      names, [&target] { target = true; }, description);
}

void Flags::Value(const std::string& names, const std::string& valueName,
                  const std::string& description, Apply apply) {
  const std::string name = FirstName(names);
  // TakeAll accepts a repeated flag, where CLI11's default policy would raise an error.
  m_parser->app
      .add_option_function<std::string>(
          names,
          [name, apply = std::move(apply)](const std::string& value) {
            // The exception ends in Parse as a ParseError. If apply answers "must be a number" to
            // "x", the line reads "--seed must be a number, got 'x'" for a flag named --seed.
            if (const std::string wrong = apply(value); !wrong.empty())
              throw CLI::ValidationError(name + " " + wrong + ", got '" + value + "'");
          },
          description)
      ->type_name(valueName)
      ->trigger_on_parse()
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

void Flags::Text(const std::string& names, const std::string& valueName,
                 const std::string& description, std::optional<std::string>& target) {
  Value(names, valueName, description, [&target](const std::string& value) {
    target = value;
    return std::string();
  });
}

bool Flags::Parse(const std::vector<std::string>& args, std::string& error) {
  CLI::App& app = m_parser->app;
  // CLI11 reads its argument vector from the back.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  // ArgumentMismatch derives from ParseError, so it has to be caught first.
  try {
    app.parse(reversed);
  } catch (const CLI::ArgumentMismatch& e) {
    // The only mismatch a single-value flag meets: its value is missing.
    const std::string what = e.what();
    error = what.substr(0, what.find(':')) + " needs a value";
    return false;
  } catch (const CLI::ParseError& e) {
    error = e.what();
    return false;
  }
  // The callbacks of known flags have already run by now, even when an extra makes the parse fail.
  // Only the first extra is named: "--foo=3" gives "unknown flag '--foo'".
  const std::vector<std::string> extras = app.remaining();
  if (extras.empty()) return true;
  const std::string& first = extras.front();
  if (first.rfind("-", 0) == 0)
    error = "unknown flag '" + first.substr(0, first.find('=')) + "'";
  else
    error = "unexpected argument '" + first + "'";
  return false;
}

std::string Flags::Help() const {
  constexpr size_t kColumn = 24, kWidth = 100;
  std::string help;
  for (const CLI::Option* option : m_parser->app.get_options()) {
    std::string names = option->get_name(false, true);
    // A switch has type size 0 and shows no placeholder.
    if (option->get_type_size() != 0) names += " " + option->get_type_name();
    std::string line = "  " + names;
    // Names taking 11 characters get 13 spaces to reach column 24; names that fill the column get
    // a single space.
    line += std::string(line.size() < kColumn ? kColumn - line.size() : 1, ' ');
    // The description wraps at word boundaries, its lines lined up under the first.
    std::istringstream words(option->get_description());
    size_t width = line.size();
    for (std::string word; words >> word;) {
      // At width 95 a five-letter word would reach 101 and moves to a new line. A word that starts
      // a wrapped line is never broken, however long.
      if (width > kColumn && width + 1 + word.size() > kWidth) {
        line += "\n" + std::string(kColumn, ' ');
        width = kColumn;
      } else if (width > kColumn) {
        line += ' ';
        ++width;
      }
      line += word;
      width += word.size();
    }
    help += line + "\n";
  }
  return help;
}

std::optional<int64_t> Flags::WholeNumber(std::string_view text, int64_t min, int64_t max) {
  // The qualifier is needed because plain Parse would find the member function.
  const auto value = engine::Parse<int64_t>(text);
  if (!value || *value < min || *value > max) return std::nullopt;
  return value;
}

std::optional<uint64_t> Flags::UnsignedNumber(std::string_view text) {
  // A minus sign is refused for an unsigned type, so "-1" gives nothing instead of wrapping round.
  return engine::Parse<uint64_t>(text);
}

std::optional<double> Flags::Number(std::string_view text, double min, double max) {
  const auto value = engine::Parse<double>(text);
  // Written as a negated range so that "nan", which from_chars accepts, fails both comparisons and
  // is refused.
  if (!value || !(*value >= min && *value <= max)) return std::nullopt;
  return value;
}

}  // namespace engine
