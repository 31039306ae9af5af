/*
 * Checks which JSON values convert to a colour and which ones throw.
 */
#include "platform/gfx/Color.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

TEST(ColorTest, ColoursReadFromHexTextOrChannelLists) {
  struct Case {
    const char* json;
    engine::Color expected;
  };
  // Hex text may lack the # and mix upper and lower case. A list of three channels gets alpha 1.
  for (const Case& c : {Case{R"("#FF8000")", engine::Color::Hex(0xff8000)},
                        Case{R"("0a0B0c")", engine::Color::Hex(0x0a0b0c)},
                        Case{"[0.1, 0.2, 0.3]", {0.1f, 0.2f, 0.3f, 1.0f}},
                        Case{"[0.1, 0.2, 0.3, 0.4]", {0.1f, 0.2f, 0.3f, 0.4f}}})
    EXPECT_EQ(nlohmann::json::parse(c.json).get<engine::Color>(), c.expected) << c.json;
}

TEST(ColorTest, MalformedColoursAreRefused) {
  // Covers wrong digit counts, digits that are not hex, empty text, lists of the wrong length or
  // content, and other JSON types.
  for (const char* json : {R"("#FF80")", R"("#FF800000")", R"("#GG0000")", R"("")", R"("#")",
                           "[1, 2]", "[1, 2, 3, 4, 5]", R"(["a", 2, 3])", "5", "{}"}) {
    EXPECT_ANY_THROW(nlohmann::json::parse(json).get<engine::Color>()) << json;
  }
}
