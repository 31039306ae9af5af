#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/GameObject.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Material.h"
#include "platform/gfx/MeshRenderer.h"

// Small builders shared by the scene and template code.
namespace content {

// "#RRGGBB" (the "#" may be left out) or [r, g, b] or [r, g, b, a]; anything else throws
// std::invalid_argument or a JSON error.
engine::Color ReadColor(const nlohmann::json& j);
engine::Vec3 ReadVec3(const nlohmann::json& j);

// A child with a mesh of `size` at `position` (local).
engine::GameObject* Shape(engine::GameObject* parent, const std::string& name,
                          engine::MeshKind kind, const engine::Vec3& position,
                          const engine::Vec3& size, const engine::MaterialPtr& material);

}  // namespace content
