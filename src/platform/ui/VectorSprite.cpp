/*
 * Converts a JSON definition into a VectorSprite, one shape at a time and in order. The first bad
 * shape stops the reading with a JSON error that quotes it where the check is made here.
 */
#include "platform/ui/VectorSprite.h"

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

namespace {
using json = nlohmann::json;

[[noreturn]] void Fail(const std::string& why, const json& shape) {
  throw json::other_error::create(501, "sprite shape " + shape.dump() + ": " + why, &shape);
}

std::vector<Vec2> Points(const json& shape, const char* key, size_t fewest) {
  // A missing key or a value that is not a list of points throws from the library itself, before
  // the count is checked.
  std::vector<Vec2> points = shape.at(key).get<std::vector<Vec2>>();
  if (points.size() < fewest) Fail("needs at least " + std::to_string(fewest) + " points", shape);
  return points;
}

VectorShape ReadShape(const json& shape) {
  VectorShape s;
  try {
    s.color = shape.value("color", Color::White());
  } catch (const std::invalid_argument& e) {
    Fail(e.what(), shape);  // so that loading reports it as a malformed definition
  }
  s.width = shape.value("width", 0.0f);
  if (shape.contains("circle") || shape.contains("ring")) {
    // A shape with both keys is read as a ring and its circle is ignored.
    const bool ring = shape.contains("ring");
    const std::vector<float> c = shape.at(ring ? "ring" : "circle").get<std::vector<float>>();
    if (c.size() != 3) Fail("a circle is [cx, cy, r]", shape);
    s.kind = ring ? VectorShape::Kind::Ring : VectorShape::Kind::Circle;
    s.points = {Vec2(c[0], c[1])};
    s.radius = c[2];
  } else if (shape.contains("polygon")) {
    s.kind = VectorShape::Kind::Polygon;
    s.points = Points(shape, "polygon", 3);
  } else if (shape.contains("line")) {
    s.kind = VectorShape::Kind::Line;
    s.points = Points(shape, "line", 2);
  } else {
    Fail("no circle, ring, polygon or line", shape);
  }
  return s;
}
}  // namespace

void from_json(const json& json, VectorSprite& sprite) {
  // Reading into a used sprite replaces its shapes. If one throws, those read before it remain.
  sprite.shapes.clear();
  for (const auto& shape : json.at("shapes")) sprite.shapes.push_back(ReadShape(shape));
}

}  // namespace engine
