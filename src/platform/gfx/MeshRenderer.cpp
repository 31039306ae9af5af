#include "platform/gfx/MeshRenderer.h"
#include "platform/core/FieldTable.h"

namespace engine {

void MeshRenderer::DescribeFields(engine::FieldTable& fields) {
  fields.Add("mesh", &MeshRenderer::mesh);
  fields.Add("castShadows", &MeshRenderer::castShadows);
  fields.Add("receiveShadows", &MeshRenderer::receiveShadows);
  fields.Add("material", &MeshRenderer::sharedMaterial, &MeshRenderer::SetSharedMaterial);
}

MeshRenderer::MeshRenderer(MeshKind kind, MaterialPtr material)
    : mesh(kind), m_material(material ? std::move(material) : std::make_shared<Material>()) {}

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
