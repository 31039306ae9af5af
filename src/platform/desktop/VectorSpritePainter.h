#pragma once

#include <imgui.h>

#include <map>
#include <string>

#include "platform/gfx/Color.h"
#include "platform/ui/VectorSprite.h"

namespace engine::desktop {

// Draws the vector sprites that images name ("Icons/Bomb" is assets/Sprites/Icons/Bomb.json),
// each loaded on first use. A sprite that is missing or malformed is reported once and then
// left to the caller's plain drawing.
class VectorSpritePainter {
 public:
  // Draws `name` into the image's quad (bottom-left, bottom-right, top-right, top-left on the
  // screen), tinted by `tint` at `alpha`. False when there is no such sprite.
  bool Draw(ImDrawList& draw, const std::string& name, const ImVec2 (&corners)[4],
            const Color& tint, float alpha);

 private:
  const VectorSprite* Find(const std::string& name);
  std::map<std::string, const VectorSprite*, std::less<>> m_loaded;  // null: none to be had
  ImVector<ImVec2> m_points;  // a polygon's or line's points on the screen, kept between draws
};

}  // namespace engine::desktop
