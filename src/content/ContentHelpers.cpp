#include "content/ContentHelpers.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace content {

engine::Color ReadColor(const nlohmann::json& j) {
  if (j.is_array()) {
    if (j.size() != 3 && j.size() != 4)
      throw std::invalid_argument("colour " + j.dump() + " is not [r, g, b] or [r, g, b, a]");
    return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>(),
            j.size() == 4 ? j.at(3).get<float>() : 1.0f};
  }
  const std::string text = j.get<std::string>();
  unsigned rgb = 0;
  const char* first = text.data() + (text.starts_with('#') ? 1 : 0);
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(first, last, rgb, 16);
  if (error != std::errc() || end != last || last - first != 6)
    throw std::invalid_argument("colour \"" + text + "\" is not #RRGGBB");
  return engine::Color::Hex(rgb);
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
