/*
 * Converts between screen pixels and canvas units by comparing the screen with a reference
 * resolution. The parameterless methods feed Input's current screen size into the ones that take a
 * size, and nothing is cached, so a resize shows in the next call.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/FieldTable.h"
#include "platform/input/Input.h"

namespace engine {

void Canvas::DescribeFields(engine::FieldTable& fields) {
  fields.Add("referenceResolution", &Canvas::referenceResolution);
  fields.Add("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
  fields.Add("expand", &Canvas::expand);
}

float Canvas::ScaleFactor(Vec2 screenPixels) const {
  // A zero or negative size would give log2 no finite result, and Size divides by this factor.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenPixels.x <= 0 ||
      screenPixels.y <= 0)
    return 1.0f;
  const float byWidth = std::log2(screenPixels.x / referenceResolution.x);
  const float byHeight = std::log2(screenPixels.y / referenceResolution.y);
  // A 720x1280 screen against 1280x720 gives ratios 0.5625 and 1.78: expanding takes 0.5625, while
  // a 0.5 blend gives 1.
  if (expand) return std::exp2(std::min(byWidth, byHeight));
  return std::exp2(byWidth + (byHeight - byWidth) * Clamp01(matchWidthOrHeight));
}

static Vec2 ScreenSize() {
  return {static_cast<float>(Input::screenWidth()), static_cast<float>(Input::screenHeight())};
}

float Canvas::scaleFactor() const { return ScaleFactor(ScreenSize()); }
Vec2 Canvas::size() const { return Size(ScreenSize()); }

}  // namespace engine
