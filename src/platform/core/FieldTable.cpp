/*
 * Applies a component's field table: copying, remapping and writing walk the fields in table order
 * and call the functions stored with each. The text helpers split references and shorten values
 * for error messages. ListFields writes fields one by one, with PathNames naming objects relative
 * to the root of the component's tree.
 */
#include "platform/core/FieldTable.h"

#include "platform/core/Component.h"
#include "platform/core/ComponentTypes.h"

namespace engine {

namespace fields {

const GameObject& ComponentObject(const Component& component) { return component.gameObject(); }

// Splits at the last colon, so "A:B/C:Door" gives "A:B/C" and "Door"; without a colon the type is
// empty.
std::pair<std::string, std::string> SplitReference(const std::string& reference) {
  const size_t colon = reference.rfind(':');
  if (colon == std::string::npos) return {reference, {}};
  return {reference.substr(0, colon), reference.substr(colon + 1)};
}

// Text over 60 characters keeps its first 57 plus the dots, 60 in all.
std::string Describe(const nlohmann::json& value) {
  std::string text = value.dump();
  if (text.size() > 60) text = text.substr(0, 57) + "...";
  return text;
}

}  // namespace fields

const FieldInfo* FieldTable::Find(std::string_view name) const {
  for (const FieldInfo& field : m_fields)
    if (field.name == name) return &field;
  return nullptr;
}

bool FieldTable::hasReferences() const {
  for (const FieldInfo& field : m_fields)
    if (field.isReference) return true;
  return false;
}

void FieldTable::CopyAll(const Component& from, Component& to) const {
  for (const FieldInfo& field : m_fields) field.copy(from, to);
}

void FieldTable::KeepBuffers(Component& component) const {
  for (const FieldInfo& field : m_fields)
    if (field.keepBuffer) field.keepBuffer(component);
}

// Only reference fields have a remap function; calling an empty one would throw
// std::bad_function_call.
void FieldTable::RemapAll(Component& component, const RefRemap& remap) const {
  for (const FieldInfo& field : m_fields)
    if (field.isReference) field.remap(component, remap);
}

nlohmann::json FieldTable::Write(const Component& component, const FieldWriteContext& ctx) const {
  nlohmann::json out = nlohmann::json::object();
  for (const FieldInfo& field : m_fields)
    if (field.isData) out[field.name] = field.write(component, ctx);
  return out;
}

namespace {
// Names objects by their path from the root of their tree, templates by their name.
class PathNames : public FieldWriteContext {
 public:
  explicit PathNames(const GameObject& root) : m_root(root) {}
  nlohmann::json NameOf(const GameObject& object) const override {
    // A template root other than m_root is named as a prefab; m_root itself falls through and gets
    // the empty path.
    if (object.isTemplate() && !object.parent() && &object != &m_root)
      return {{"prefab", object.name()}};
    std::string path;
    const GameObject* o = &object;
    // Climbs from the object, putting each parent's name in front: Hand under Arm gives
    // "Arm/Hand". o ends null if m_root is never met.
    for (; o && o != &m_root; o = o->parent())
      path = path.empty() ? o->name() : o->name() + "/" + path;
    if (o != &m_root) return object.name();  // outside the tree: its name is the best hint
    return path;
  }
  std::string TypeNameOf(const Component& component) const override {
    return ComponentTypes::NameOf(component);
  }

 private:
  const GameObject& m_root;
};
}  // namespace

std::vector<FieldListing> ListFields(const Component& component) {
  const PathNames names(*const_cast<GameObject&>(component.gameObject()).root());
  std::vector<FieldListing> out;
  for (const FieldInfo& field : component.Fields().fields())
    out.push_back({field.name, field.isReference,
                   field.isData ? field.write(component, names).dump() : "(not data)"});
  return out;
}

}  // namespace engine
