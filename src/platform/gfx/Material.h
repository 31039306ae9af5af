#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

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

// {"name", "color", "shading": "Lit" | "Unlit" | "Emissive"}; absent keys keep defaults.
void from_json(const nlohmann::json& j, Material& material);
void to_json(nlohmann::json& j, const Material& material);

using MaterialPtr = std::shared_ptr<Material>;

inline MaterialPtr MakeMaterial(Color color, Shading shading = Shading::Lit,
                                std::string name = {}) {
  return std::make_shared<Material>(Material{std::move(name), color, shading});
}

}  // namespace engine
