#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The command-line flags of a program: `--flag value` and `--flag=value`, values checked by the
// program's own rules so that a wrong one says what is expected, and one plain line for any
// mistake. Flags take effect in the order given, so a later one overrides an earlier one.
class Flags {
 public:
  // Turns a flag's text into its value; returns what is wrong with the text, or "" when it
  // was taken.
  using Apply = std::function<std::string(const std::string& value)>;

  explicit Flags(std::string program);
  ~Flags();
  Flags(const Flags&) = delete;
  Flags& operator=(const Flags&) = delete;

  // `names` is one or more comma-separated spellings ("--help,-h").
  void Switch(const std::string& names, std::function<void()> onGiven,
              const std::string& description);
  void Switch(const std::string& names, bool& target, const std::string& description);
  // `valueName` is the value's placeholder in the help ("N", "PATH").
  void Value(const std::string& names, const std::string& valueName, const std::string& description,
             Apply apply);
  void Text(const std::string& names, const std::string& valueName, const std::string& description,
            std::optional<std::string>& target);

  // Parses the arguments after the program name; false with a one-line `error` on a mistake.
  bool Parse(const std::vector<std::string>& args, std::string& error);
  // The flags and their descriptions, one a line.
  std::string Help() const;

  // A whole number from `min` to `max` (both included), or nothing.
  static std::optional<int64_t> WholeNumber(std::string_view text, int64_t min, int64_t max);
  static std::optional<uint64_t> UnsignedNumber(std::string_view text);
  // A decimal number from `min` to `max`, or nothing.
  static std::optional<double> Number(std::string_view text, double min, double max);

 private:
  struct Parser;
  std::unique_ptr<Parser> m_parser;
};

}  // namespace engine
