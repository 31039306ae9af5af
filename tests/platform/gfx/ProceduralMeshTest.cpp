#include <gtest/gtest.h>

#include "platform/gfx/ProceduralMesh.h"

using namespace engine;

// Every face must point outwards and wind so that back-face culling keeps it: seen from outside
// on screen (left-handed world), counter-clockwise, which makes the edges' cross product point in.
TEST(ProceduralMeshTest, EveryTriangleFacesOutwardsWithTheCulledWinding) {
  for (const MeshKind kind :
       {MeshKind::Box, MeshKind::Cylinder, MeshKind::Cone, MeshKind::Sphere, MeshKind::Quad}) {
    const std::vector<MeshVertex> mesh = BuildMesh(kind);
    ASSERT_FALSE(mesh.empty());
    ASSERT_EQ(mesh.size() % 3, 0u);
    for (size_t i = 0; i < mesh.size(); i += 3) {
      const Vec3 a = mesh[i].position, b = mesh[i + 1].position, c = mesh[i + 2].position;
      const Vec3 n = mesh[i].normal;
      const Vec3 centre = (a + b + c) / 3.0f;
      for (const Vec3& p : {a, b, c}) EXPECT_LE(glm::length(p), 0.867f);
      if (kind != MeshKind::Quad) {
        EXPECT_GT(glm::dot(n, centre), 0.0f) << static_cast<int>(kind);
      }
      EXPECT_LT(glm::dot(glm::cross(b - a, c - a), n), 0.0f) << static_cast<int>(kind);
    }
  }
}
