#pragma once

#include <memory>
#include <string>

#include "platform/gfx/Color.h"

namespace engine {

enum class Shading {
  Lit,       // flat-shaded by the scene's light, casts and receives shadows
  Unlit,     // its colour as is (markings, light bars)
  Emissive,  // unlit and glowing (light bars, flashes)
};

// What a surface looks like. Renderers share a material unless one asks for a private copy.
struct Material {
  std::string name;
  Color color = Color::White();
  Shading shading = Shading::Lit;
};

using MaterialPtr = std::shared_ptr<Material>;

inline MaterialPtr MakeMaterial(Color color, Shading shading = Shading::Lit,
                                std::string name = {}) {
  return std::make_shared<Material>(Material{std::move(name), color, shading});
}

}  // namespace engine
