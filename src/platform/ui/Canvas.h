#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

// The root of a widget tree: the scene object named "Canvas" carries one. Widgets are laid out
// in canvas units; the canvas scales a reference resolution to the screen, matching its width,
// its height, or a blend of both (0 = width, 1 = height, on a logarithmic scale). An expanding
// canvas instead takes whichever of the two is smaller, so the whole reference rectangle fits
// on a screen of any shape (a portrait phone gets a taller canvas, never a narrower one).
class Canvas : public ComponentOf<Canvas> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  Vec2 referenceResolution{1280.0f, 720.0f};
  float matchWidthOrHeight = 0.5f;
  bool expand = false;

  // Canvas units to pixels for a screen of this size.
  float ScaleFactor(Vec2 screenPixels) const;
  // The canvas rectangle's size in canvas units for a screen of this size.
  Vec2 Size(Vec2 screenPixels) const { return screenPixels / ScaleFactor(screenPixels); }
  // The same for the current screen (Input's screen size).
  float scaleFactor() const;
  Vec2 size() const;
};

}  // namespace engine
