#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/gfx/MeshRenderer.h"

namespace engine {

// One corner of a flat-shaded triangle.
struct MeshVertex {
  Vec3 position;
  Vec3 normal;
};

// The triangles of a procedural mesh, each face with its own normal (the low-poly look). Every
// triangle winds counter-clockwise as seen from outside on screen.
std::vector<MeshVertex> BuildMesh(MeshKind kind);

}  // namespace engine
