#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/gfx/Material.h"
#include "platform/gfx/MeshRenderer.h"

// Small builders shared by the scene and template code.
namespace content {

// A child with a mesh of `size` at `position` (local).
engine::GameObject* Shape(engine::GameObject* parent, const std::string& name,
                          engine::MeshKind kind, const engine::Vec3& position,
                          const engine::Vec3& size, const engine::MaterialPtr& material);

}  // namespace content
