/*
 * Holds the data of a text label, with names for its alignments; it contains no layout or drawing
 * logic.
 */
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/FieldTable.h"
#include "platform/gfx/Color.h"

namespace engine {

enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
// The names follow the enumerators' order, so a new alignment needs its name at the same position
// and a larger array size.
template <>
struct EnumNames<TextAlignment> {
  static constexpr std::array<std::string_view, 9> names{
      "UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
      "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
};

// A text label filling its RectTransform.
class Text : public ComponentOf<Text> {
 public:
  static void DescribeFields(engine::FieldTable& fields) {
    fields.Add("text", &Text::text);
    fields.Add("fontSize", &Text::fontSize);
    fields.Add("color", &Text::color);
    fields.Add("alignment", &Text::alignment);
    fields.Add("bold", &Text::bold);
  }
  std::string text;
  // A PortraitLayout that recorded this label overwrites the size whenever the screen's shape
  // flips, starting from the value it read in Awake.
  float fontSize = 24.0f;  // canvas units
  Color color = Color::White();
  TextAlignment alignment = TextAlignment::MiddleCenter;
  bool bold = false;
};

}  // namespace engine
