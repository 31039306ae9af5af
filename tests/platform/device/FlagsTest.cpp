/*
 * Builds a small program with three flags and parses argument lists with it, checking the stored
 * values, the exact error texts and the help. Number parsing is tested on its own at the end. A
 * flag's callback reports a refusal as text, and the parser turns that into the full message.
 */
#include "platform/device/Flags.h"

#include <gtest/gtest.h>

namespace {

// A program with one switch, one checked number and one text.
struct Program {
  bool fast = false;
  int count = 0;
  std::optional<std::string> name;
  engine::Flags flags{"prog"};

  Program() {
    flags.Switch("--fast", fast, "go fast");
    // An empty result means the value was accepted. Other text is put between the flag and the
    // value: for 11 the user reads "--count needs a whole number from -10 to 10, got '11'". The
    // lambda captures this, so a Program must not be copied or moved after it is built.
    flags.Value("--count", "N", "how many", [this](const std::string& value) {
      const auto n = engine::Flags::WholeNumber(value, -10, 10);
      if (!n) return std::string("needs a whole number from -10 to 10");
      // The check above keeps the number within -10 to 10, so the cast loses nothing.
      count = static_cast<int>(*n);
      return std::string();
    });
    flags.Text("--name", "TEXT", "what to call it", name);
  }
  bool Parse(const std::vector<std::string>& args, std::string& error) {
    return flags.Parse(args, error);
  }
};

}  // namespace

TEST(Flags, ValuesFollowTheirFlagWithASpaceOrAnEqualsSign) {
  struct Case {
    std::vector<std::string> args;
    int count;
    std::string name;
  };
  // Only the first equals sign splits flag from value, so --name=a=b gives a=b.
  const Case cases[] = {
      {{"--count", "3", "--name", "a b"}, 3, "a b"},
      {{"--count=3", "--name=a=b"}, 3, "a=b"},
      {{"--count", "-5"}, -5, ""},             // a negative number is a value, not a flag
      {{"--count=1", "--count", "2"}, 2, ""},  // the later one wins
  };
  for (const Case& c : cases) {
    // Each case gets a new Program, so no value is carried over from the one before.
    Program p;
    std::string error;
    ASSERT_TRUE(p.Parse(c.args, error)) << c.args[0] << ": " << error;
    EXPECT_EQ(p.count, c.count) << c.args[0];
    EXPECT_EQ(p.name.value_or(""), c.name) << c.args[0];
  }
}

TEST(Flags, EveryMistakeIsOneLineThatSaysWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // The flag is named without its value, so --bogus=3 is reported as '--bogus'. An empty value, as
  // in --name=, counts as none.
  const Case cases[] = {
      {{"--bogus"}, "unknown flag '--bogus'"},
      {{"--fast", "--bogus=3"}, "unknown flag '--bogus'"},
      {{"--coun", "3"}, "unknown flag '--coun'"},  // no guessing at abbreviations
      {{"stray"}, "unexpected argument 'stray'"},
      {{"--count"}, "--count needs a value"},
      {{"--name="}, "--name needs a value"},
      {{"--count", "11"}, "--count needs a whole number from -10 to 10, got '11'"},
      {{"--count=x"}, "--count needs a whole number from -10 to 10, got 'x'"},
  };
  for (const Case& c : cases) {
    Program p;
    std::string error;
    EXPECT_FALSE(p.Parse(c.args, error)) << c.args[0];
    EXPECT_EQ(error, c.error);
  }
}

TEST(Flags, HelpListsEveryFlagWithItsValue) {
  Program p;
  const std::string help = p.flags.Help();
  // The space after the name makes sure the flag ends there and is not the start of a longer one.
  EXPECT_NE(help.find("--fast "), std::string::npos) << help;
  EXPECT_NE(help.find("--count N "), std::string::npos) << help;
  EXPECT_NE(help.find("how many"), std::string::npos) << help;
  // One line for each of the three flags, with no heading.
  EXPECT_EQ(std::count(help.begin(), help.end(), '\n'), 3);
}

TEST(Flags, NumbersAreCheckedWhole) {
  using engine::Flags;
  EXPECT_EQ(Flags::WholeNumber("42", 0, 100), 42);
  EXPECT_EQ(Flags::WholeNumber("101", 0, 100), std::nullopt);
  EXPECT_EQ(Flags::WholeNumber("4.5", 0, 100), std::nullopt);
  EXPECT_EQ(Flags::WholeNumber("", 0, 100), std::nullopt);
  // This is the largest 64-bit value; the next line is one more and must be refused, not wrapped
  // to 0.
  EXPECT_EQ(Flags::UnsignedNumber("18446744073709551615"), UINT64_MAX);
  EXPECT_EQ(Flags::UnsignedNumber("18446744073709551616"), std::nullopt);
  // C's strtoull accepts a minus sign and wraps the result, so this needs a check of its own.
  EXPECT_EQ(Flags::UnsignedNumber("-5"), std::nullopt);
  EXPECT_EQ(Flags::Number("0.5", 0.25, 1.0), 0.5);
  // NaN compares false with both bounds, so a plain test for too small or too large would let it
  // through.
  EXPECT_EQ(Flags::Number("nan", 0.25, 1.0), std::nullopt);
}
