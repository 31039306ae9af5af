/*
 * Draws named vector sprites into screen quads through an ImGui draw list. Draw gets the sprite
 * from Find, maps its unit coordinates onto the quad and emits one primitive per shape. Find
 * remembers the outcome of each first lookup, so later draws of a name cost only a map search. The
 * map and the point buffer are members shared by all draws of one painter, so its calls must not
 * overlap.
 */
#include "platform/desktop/VectorSpritePainter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"

namespace engine::desktop {

namespace {
// The channels multiply, so a white tint at alpha 1 leaves the shape's colour as it is.
ImU32 Tinted(const Color& shape, const Color& tint, float alpha) {
  return ImGui::ColorConvertFloat4ToU32(
      ImVec4(shape.r * tint.r, shape.g * tint.g, shape.b * tint.b, shape.a * tint.a * alpha));
}

float Length(const ImVec2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }
}  // namespace

const VectorSprite* VectorSpritePainter::Find(const std::string& name) {
  if (auto it = m_loaded.find(name); it != m_loaded.end()) return it->second;
  const VectorSprite* sprite = nullptr;
  const std::string path = "Sprites/" + name;
  if (Assets::Exists(path)) {
    try {
      sprite = Assets::Load<VectorSprite>(path);
    } catch (const AssetError& e) {
      Log::Error(std::string("Sprite ") + name + " cannot be drawn: " + e.what());
    }
  }
  // A null is stored as well, so a name that failed is neither tried nor logged again on later
  // draws.
  m_loaded.emplace(name, sprite);
  return sprite;
}

bool VectorSpritePainter::Draw(ImDrawList& draw, const std::string& name,
                               const ImVec2 (&corners)[4], const Color& tint, float alpha) {
  const VectorSprite* sprite = Find(name);
  if (!sprite) return false;
  // The sprite's unit square, centred in the quad on its shorter side, turned with it.
  const ImVec2 across{corners[2].x - corners[3].x, corners[2].y - corners[3].y};
  // Corner 3 is the top left, so the sprite's y grows downwards. An upright 200 by 100 quad gives
  // side 100, u (100, 0) and v (0, 100); the sprite's point (0, 0) then lands 50 left of and 50
  // above the centre.
  const ImVec2 down{corners[0].x - corners[3].x, corners[0].y - corners[3].y};
  const float width = Length(across), height = Length(down);
  const float side = std::min(width, height);
  // Leaving here also keeps the divisions below away from a zero width or height. The answer is
  // true because the sprite exists, only too small to see.
  if (side <= 0.5f) return true;
  const ImVec2 u{across.x / width * side, across.y / width * side};
  const ImVec2 v{down.x / height * side, down.y / height * side};
  const ImVec2 centre{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
  auto at = [&](const Vec2& p) {
    return ImVec2(centre.x + (p.x - 0.5f) * u.x + (p.y - 0.5f) * v.x,
                  centre.y + (p.x - 0.5f) * u.y + (p.y - 0.5f) * v.y);
  };
  ImVector<ImVec2>& points = m_points;
  // Shapes are drawn in list order, so a later one covers an earlier one.
  for (const VectorShape& shape : sprite->shapes) {
    const ImU32 color = Tinted(shape.color, tint, alpha);
    switch (shape.kind) {
      case VectorShape::Kind::Circle:
        draw.AddCircleFilled(at(shape.points[0]), shape.radius * side, color, 32);
        break;
      case VectorShape::Kind::Ring:
        // Strokes scale with the sprite but stay at least one pixel wide: a width of 0.02 at side
        // 30 would be 0.6 and is drawn as 1.
        draw.AddCircle(at(shape.points[0]), shape.radius * side, color, 32,
                       std::max(1.0f, shape.width * side));
        break;
      case VectorShape::Kind::Polygon:
      case VectorShape::Kind::Line:
        // Resizing to zero keeps the buffer's memory for the next shape.
        points.resize(0);
        for (const Vec2& p : shape.points) points.push_back(at(p));
        if (shape.kind == VectorShape::Kind::Polygon)
          draw.AddConvexPolyFilled(points.Data, points.Size, color);
        else
          draw.AddPolyline(points.Data, points.Size, color, ImDrawFlags_None,
                           std::max(1.0f, shape.width * side));
        break;
    }
  }
  return true;
}

}  // namespace engine::desktop
