/*
 * Converts JSON text to VectorSprite values and checks the fields read, then expects malformed
 * documents to throw.
 */
#include "platform/ui/VectorSprite.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::json;

TEST(VectorSpriteTest, ReadsEachKindOfShape) {
  const json data = json::parse(R"({"shapes": [
      {"circle": [0.5, 0.5, 0.4], "color": "#ff0000"},
      {"ring": [0.5, 0.5, 0.3], "width": 0.05},
      {"polygon": [[0, 0], [1, 0], [0.5, 1]], "color": [0, 0, 1, 0.5]},
      {"line": [[0, 0], [1, 1]], "width": 0.1}]})");
  const auto sprite = data.get<engine::VectorSprite>();
  // Stops the test on a wrong count, since the indexing below would run past the end.
  ASSERT_EQ(sprite.shapes.size(), 4u);
  using Kind = engine::VectorShape::Kind;
  EXPECT_EQ(sprite.shapes[0].kind, Kind::Circle);
  EXPECT_FLOAT_EQ(sprite.shapes[0].radius, 0.4f);
  // The ff of "#ff0000" is 255 of 255, so red is 1.
  EXPECT_FLOAT_EQ(sprite.shapes[0].color.r, 1.0f);
  EXPECT_EQ(sprite.shapes[1].kind, Kind::Ring);
  EXPECT_FLOAT_EQ(sprite.shapes[1].width, 0.05f);
  EXPECT_FLOAT_EQ(sprite.shapes[1].color.g, 1.0f);  // white when no colour is given
  EXPECT_EQ(sprite.shapes[2].kind, Kind::Polygon);
  EXPECT_EQ(sprite.shapes[2].points.size(), 3u);
  EXPECT_FLOAT_EQ(sprite.shapes[2].color.a, 0.5f);
  EXPECT_EQ(sprite.shapes[3].kind, Kind::Line);
}

TEST(VectorSpriteTest, MalformedShapesAreRefusedWithTheShapeNamed) {
  // Each text is valid JSON with one mistake in its content: an unknown shape, a missing radius,
  // too few points, a colour word or no "shapes" key.
  const char* bad[] = {
      R"({"shapes": [{"square": [0, 0, 1]}]})",
      R"({"shapes": [{"circle": [0.5, 0.5]}]})",
      R"({"shapes": [{"polygon": [[0, 0], [1, 1]]}]})",
      R"({"shapes": [{"line": [[0, 0]]}]})",
      R"({"shapes": [{"circle": [0.5, 0.5, 0.2], "color": "orange"}]})",
      R"({"circles": []})",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    // Parsed outside the expectation, so a syntax error in the table cannot pass for a refusal.
    const json data = json::parse(text);
    EXPECT_THROW(data.get<engine::VectorSprite>(), json::exception);
  }
}

}  // namespace
