#include "platform/desktop/Renderer.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
bool Same(const MeshVertex& a, const MeshVertex& b) {
  return a.position == b.position && a.normal == b.normal;
}
}  // namespace

// Drawn by index, every mesh must give back its triangles corner for corner, in their order
// (the flat shading takes each face's colour from a fixed corner), with shared corners listed
// once: a box's faces have four each.
TEST(RendererTest, IndexedMeshesKeepEveryTriangleAndShareCorners) {
  const struct {
    MeshKind kind;
    size_t distinctAtMost;
  } cases[] = {{MeshKind::Box, 24},
               {MeshKind::Quad, 4},
               {MeshKind::Cylinder, 0},
               {MeshKind::Cone, 0},
               {MeshKind::Sphere, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    const std::vector<MeshVertex> triangles = BuildMesh(c.kind);
    std::vector<MeshVertex> vertices;
    const std::vector<GLushort> indices = desktop::ShareVertices(triangles, vertices);
    ASSERT_EQ(indices.size(), triangles.size());
    for (size_t i = 0; i < indices.size(); ++i) {
      ASSERT_LT(indices[i], vertices.size());
      EXPECT_TRUE(Same(vertices[indices[i]], triangles[i])) << "corner " << i;
    }
    EXPECT_LT(vertices.size(), triangles.size());
    if (c.distinctAtMost > 0) {
      EXPECT_LE(vertices.size(), c.distinctAtMost);
    }
  }
}
