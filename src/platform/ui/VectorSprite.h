#pragma once

#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Math.h"
#include "platform/gfx/Color.h"

namespace engine {

// A picture made of a few flat shapes, for icons that stay sharp at any size. It is a definition
// ("Sprites/<name>", loaded through Assets) that an Image names as its sprite:
//
//   {"shapes": [
//     {"circle": [cx, cy, r], "color": "#ff8800"},
//     {"ring": [cx, cy, r], "width": 0.06, "color": "#ffffff"},
//     {"polygon": [[x, y], [x, y], [x, y]], "color": [1, 1, 1, 0.5]},   (convex)
//     {"line": [[x, y], [x, y], ...], "width": 0.08, "color": "#202020"}]}
//
// Coordinates are fractions of the image's box, x to the right and y downwards, as in drawing
// programs; widths and radii are fractions of its smaller side. Shapes are drawn in order, each
// tinted by the image's colour.
struct VectorShape {
  enum class Kind { Circle, Ring, Polygon, Line };
  Kind kind = Kind::Circle;
  std::vector<Vec2> points;  // the centre for circles and rings
  float radius = 0.0f;
  float width = 0.0f;
  Color color = Color::White();
};

struct VectorSprite {
  std::vector<VectorShape> shapes;
};

// Reads a sprite; throws the JSON library's errors for a shape of no known kind, a polygon of
// fewer than three points or a line of fewer than two.
void from_json(const nlohmann::json& json, VectorSprite& sprite);

}  // namespace engine
