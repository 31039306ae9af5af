/*
 * Builds unit meshes as plain triangle lists, three vertices per triangle with no sharing, so that
 * each face can carry its own flat normal. BuildMesh picks a shape function, which feeds corners
 * to a Builder, and then takes the finished vertices out of it. The shape functions need not care
 * about corner order within a triangle, because Builder::Triangle settles the winding for all of
 * them.
 */
#include "platform/gfx/ProceduralMesh.h"

#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kRoundSides = 10;

class Builder {
 public:
  // Adds a triangle facing along `normal`, swapping corners as needed for the winding. In the
  // left-handed world a triangle is seen counter-clockwise on screen from outside when the
  // cross product of its edges points inwards.
  void Triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 normal) {
    normal = glm::normalize(normal);
    // Swapping two corners reverses the winding. For corners (0,0,0), (1,0,0), (0,0,1) the cross
    // product is (0,-1,0), so they stay as given for a +Y normal and are swapped for -Y.
    if (glm::dot(glm::cross(b - a, c - a), normal) > 0) std::swap(b, c);
    m_vertices.push_back({a, normal});
    m_vertices.push_back({b, normal});
    m_vertices.push_back({c, normal});
  }
  // The corners must go round the outline in order, since the quad is split along the diagonal
  // from a to c.
  void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
    Triangle(a, b, c, normal);
    Triangle(a, c, d, normal);
  }
  // Normal from the face's own corners, pointing away from `inside`.
  void Face(Vec3 a, Vec3 b, Vec3 c, Vec3 inside) {
    Vec3 n = glm::cross(b - a, c - a);
    if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0) n = -n;
    Triangle(a, b, c, n);
  }
  std::vector<MeshVertex> Take() { return std::move(m_vertices); }

 private:
  std::vector<MeshVertex> m_vertices;
};

Vec3 Rim(float angle, float y, float radius) {
  return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}

void Box(Builder& b) {
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : {-1.0f, 1.0f}) {
      // For axis 0 and side 1, n is (1,0,0), u is (0,0.5,0) and v is (0,0,0.5), which gives the
      // face at x = 0.5 with y and z at plus or minus 0.5.
      Vec3 n(0.0f), u(0.0f), v(0.0f);
      n[axis] = side;
      u[(axis + 1) % 3] = 0.5f;
      v[(axis + 2) % 3] = 0.5f;
      const Vec3 c = n * 0.5f;
      b.Quad(c - u - v, c + u - v, c + u + v, c - u + v, n);
    }
  }
}

void Cylinder(Builder& b) {
  const Vec3 top(0, 0.5f, 0), bottom(0, -0.5f, 0);
  for (int i = 0; i < kRoundSides; ++i) {
    const float a0 = 2 * kPi * static_cast<float>(i) / kRoundSides;
    const float a1 = 2 * kPi * static_cast<float>(i + 1) / kRoundSides;
    const Vec3 t0 = Rim(a0, 0.5f, 0.5f), t1 = Rim(a1, 0.5f, 0.5f);
    const Vec3 b0 = Rim(a0, -0.5f, 0.5f), b1 = Rim(a1, -0.5f, 0.5f);
    // The side is flat, so its normal points along the middle angle: 18 degrees for the first
    // side, which spans 0 to 36.
    b.Quad(b0, b1, t1, t0, Rim((a0 + a1) * 0.5f, 0, 1));
    b.Triangle(top, t0, t1, {0, 1, 0});
    b.Triangle(bottom, b1, b0, {0, -1, 0});
  }
}

void Cone(Builder& b) {
  const Vec3 apex(0, 0.5f, 0), base(0, -0.5f, 0);
  for (int i = 0; i < kRoundSides; ++i) {
    const float a0 = 2 * kPi * static_cast<float>(i) / kRoundSides;
    const float a1 = 2 * kPi * static_cast<float>(i + 1) / kRoundSides;
    const Vec3 r0 = Rim(a0, -0.5f, 0.5f), r1 = Rim(a1, -0.5f, 0.5f);
    // The slanted normal is worked out from the corners; the origin lies inside the cone and tells
    // which way is out.
    b.Face(apex, r0, r1, Vec3(0));
    b.Triangle(base, r1, r0, {0, -1, 0});
  }
}

void Sphere(Builder& b) {
  constexpr int kRings = 5;
  auto point = [](int ring, int side) {
    const float polar = kPi * static_cast<float>(ring) / kRings;
    const float around = 2 * kPi * static_cast<float>(side) / kRoundSides;
    return Rim(around, 0.5f * std::cos(polar), 0.5f * std::sin(polar));
  };
  for (int r = 0; r < kRings; ++r) {
    for (int s = 0; s < kRoundSides; ++s) {
      const Vec3 a = point(r, s), b2 = point(r, s + 1), c = point(r + 1, s + 1),
                 d = point(r + 1, s);
      // At the poles one edge of the quad shrinks to a point, and a triangle on it would have no
      // area and no normal to normalize. Leaving those out gives 10 triangles in each end ring and
      // 20 in each ring between.
      if (r > 0) b.Face(a, b2, c, Vec3(0));
      if (r < kRings - 1) b.Face(a, c, d, Vec3(0));
    }
  }
}

}  // namespace

std::vector<MeshVertex> BuildMesh(MeshKind kind) {
  Builder b;
  switch (kind) {
    case MeshKind::Box:
      Box(b);
      break;
    case MeshKind::Cylinder:
      Cylinder(b);
      break;
    case MeshKind::Cone:
      Cone(b);
      break;
    case MeshKind::Sphere:
      Sphere(b);
      break;
    case MeshKind::Quad:
      b.Quad({-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 1, 0});
      break;
  }
  return b.Take();
}

}  // namespace engine
