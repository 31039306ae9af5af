#include "content/ContentHelpers.h"

#include <nlohmann/json.hpp>

namespace content {

engine::Color ReadColor(const nlohmann::json& j) {
  if (j.is_string()) {
    const std::string hex = j.get<std::string>();
    return engine::Color::Hex(static_cast<unsigned>(std::stoul(hex.substr(1), nullptr, 16)));
  }
  return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>(),
          j.size() > 3 ? j.at(3).get<float>() : 1.0f};
}

engine::Vec3 ReadVec3(const nlohmann::json& j) {
  return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>()};
}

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
