#include "platform/gfx/MeshRenderer.h"

namespace engine {

MeshRenderer::MeshRenderer(MeshKind kind, MaterialPtr material)
    : mesh(kind), m_material(material ? std::move(material) : std::make_shared<Material>()) {}

MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : ComponentOf(other),
      mesh(other.mesh),
      castShadows(other.castShadows),
      receiveShadows(other.receiveShadows),
      m_material(other.m_material) {}

void MeshRenderer::SetSharedMaterial(MaterialPtr material) {
  m_material = material ? std::move(material) : std::make_shared<Material>();
  m_ownsMaterial = false;
}

Material& MeshRenderer::material() {
  if (!m_ownsMaterial) {
    m_material = std::make_shared<Material>(*m_material);
    m_ownsMaterial = true;
  }
  return *m_material;
}

}  // namespace engine
