#include "platform/gfx/MeshRenderer.h"

#include <vector>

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

namespace {
// Private materials of renderers that went, for the next renderer that asks for one (each police
// car's body and lights have their own).
std::vector<MaterialPtr>& SpareMaterials() {
  static auto* spares = new std::vector<MaterialPtr>;  // never freed: renderers go at exit
  return *spares;
}
}  // namespace

MeshRenderer::~MeshRenderer() {
  // Kept only when nothing else holds it.
  if (m_ownsMaterial && m_material.use_count() == 1)
    SpareMaterials().push_back(std::move(m_material));
}

Material& MeshRenderer::material() {
  if (!m_ownsMaterial) {
    std::vector<MaterialPtr>& spares = SpareMaterials();
    if (spares.empty()) {
      m_material = std::make_shared<Material>(*m_material);
    } else {
      *spares.back() = *m_material;
      m_material = std::move(spares.back());
      spares.pop_back();
    }
    m_ownsMaterial = true;
  }
  return *m_material;
}

}  // namespace engine
