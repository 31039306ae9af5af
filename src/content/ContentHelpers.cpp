#include "content/ContentHelpers.h"

namespace content {

engine::GameObject* Shape(engine::GameObject* parent, const std::string& name,
                          engine::MeshKind kind, const engine::Vec3& position,
                          const engine::Vec3& size, const engine::MaterialPtr& material) {
  engine::GameObject* o = engine::GameObject::Create(name, parent);
  o->transform().SetLocalPosition(position);
  o->transform().SetLocalScale(size);
  o->AddComponent<engine::MeshRenderer>(kind, material);
  return o;
}

}  // namespace content
