/*
 * Converts materials to and from JSON, storing the shading as a name rather than a number.
 */
#include "platform/gfx/Material.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

namespace engine {

namespace {
// Indexed by the Shading value in both directions, so the order must match the enum, and a new
// entry also needs the loop bound of 3 raised.
constexpr const char* kShadingNames[] = {"Lit", "Unlit", "Emissive"};
}  // namespace

void from_json(const nlohmann::json& j, Material& material) {
  if (!j.is_object()) throw std::invalid_argument("material " + j.dump() + " is not an object");
  // Falls back to the name already held, so reading into a filled material changes only the keys
  // present.
  material.name = j.value("name", material.name);
  if (j.contains("color")) material.color = j.at("color").get<Color>();
  if (j.contains("shading")) {
    const std::string shading = j.at("shading").get<std::string>();
    bool known = false;
    for (int i = 0; i < 3; ++i)
      if (shading == kShadingNames[i]) {
        material.shading = static_cast<Shading>(i);
        known = true;
      }
    if (!known) throw std::invalid_argument("unknown shading \"" + shading + "\"");
  }
}

void to_json(nlohmann::json& j, const Material& material) {
  j = {{"name", material.name},
       {"color", material.color},
       {"shading", kShadingNames[static_cast<int>(material.shading)]}};
}

}  // namespace engine
