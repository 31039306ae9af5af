#pragma once

#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"
#include "platform/gfx/Material.h"
#include "platform/gfx/RenderWorld.h"

namespace engine {

// The procedural meshes, each of unit size centred on the object: a 1x1x1 box, a cylinder and
// a cone of diameter 1 and height 1 along Y, a sphere of diameter 1, a 1x1 quad facing up (+Y).
enum class MeshKind { Box, Cylinder, Cone, Sphere, Quad };
template <>
struct EnumNames<MeshKind> {
  static constexpr std::array<std::string_view, 5> names{"Box", "Cylinder", "Cone", "Sphere",
                                                         "Quad"};
};

// Draws a mesh at the object's transform with a material. `sharedMaterial` is the material as
// given (shared with every other holder); `material()` gives this renderer a private copy on
// first use, so changing its colour changes this renderer only. A copy of a renderer (from a
// template) shares the original's material until it asks for its own.
class MeshRenderer : public ComponentOf<MeshRenderer>, public RenderListed {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  MeshRenderer() : m_material(std::make_shared<Material>()) {}
  // A copy gets the original's material from the field table.
  explicit MeshRenderer(CopyConstruction) {}
  explicit MeshRenderer(MeshKind kind, MaterialPtr material = nullptr);
  // A private material is kept for the next renderer that asks for one.
  ~MeshRenderer() override;

  MeshKind mesh = MeshKind::Box;
  bool castShadows = true;
  // Whether shadows of other objects darken it. Flat quads on the ground always take theirs
  // (laid on the ground plane); sparing the other big surfaces keeps software rendering fast.
  bool receiveShadows = true;

  const MaterialPtr& sharedMaterial() const { return m_material; }
  void SetSharedMaterial(MaterialPtr material);
  Material& material();
  bool hasPrivateMaterial() const { return m_ownsMaterial; }

  void OnEnable() override { RenderWorld::Current().meshes.Add(*this); }
  void OnDisable() override { RenderWorld::Current().meshes.Remove(*this); }

 private:
  MaterialPtr m_material;
  bool m_ownsMaterial = false;
};

}  // namespace engine
