#include <gtest/gtest.h>

#include <algorithm>

#include "EngineFixture.h"
#include "content/ComponentRegistry.h"
#include "platform/core/ComponentTypes.h"
#include "platform/core/FieldTable.h"

using engine::Component;
using engine::ComponentTypes;
using engine::GameObject;
using engine::Object;

namespace {

// The path of an object below `root` ("" for the root itself).
std::string PathBelow(const GameObject& object, const GameObject& root) {
  std::string path;
  for (const GameObject* o = &object; o != &root; o = o->parent())
    path = path.empty() ? o->name() : o->name() + "/" + path;
  return path;
}

// What an object of the template (an object or a component) became in the copy.
const Object* Counterpart(const Object* original, const GameObject& tmpl, const GameObject& copy) {
  auto find = [&](const GameObject& o) -> const GameObject* {
    const std::string path = PathBelow(o, tmpl);
    return path.empty() ? &copy : copy.FindChild(path);
  };
  if (const auto* object = dynamic_cast<const GameObject*>(original)) return find(*object);
  const auto* component = dynamic_cast<const Component*>(original);
  const GameObject* owner = find(component->gameObject());
  const auto& originals = component->gameObject().components();
  const auto index = std::find_if(originals.begin(), originals.end(),
                                  [&](const auto& c) { return c.get() == component; }) -
                     originals.begin();
  return owner->components().at(static_cast<size_t>(index)).get();
}

}  // namespace

class ComponentRegistryTest : public EngineTest {};

// Every registered class sits in a template whose reference fields all point inside it (at an
// object, or at a component of one of the registered classes); a copy must point at its own
// counterparts, field by field.
TEST_F(ComponentRegistryTest, CopiesRemapEveryReferenceFieldOfEveryComponent) {
  content::RegisterComponentTypes();
  const std::vector<std::string> names = ComponentTypes::Names();
  ASSERT_GT(names.size(), 50u);

  GameObject* tmpl = engine().CreateTemplate("EveryComponent");
  tmpl->SetActive(false);  // the copy runs no callbacks: only its fields matter here
  GameObject* target = GameObject::Create("Target", tmpl);
  GameObject* pool = GameObject::Create("Pool", tmpl);
  std::vector<Component*> pooled;  // one of each class, as targets for component references
  for (const std::string& name : names)
    pooled.push_back(GameObject::Create(name, pool)->AddComponent(ComponentTypes::Create(name)));

  GameObject* holders = GameObject::Create("Holders", tmpl);
  size_t referenceFields = 0;
  for (const std::string& name : names) {
    Component* component =
        GameObject::Create(name, holders)->AddComponent(ComponentTypes::Create(name));
    for (const engine::FieldInfo& field : component->Fields().fields()) {
      if (!field.isReference) continue;
      ++referenceFields;
      bool aimed = field.aim(*component, target);
      for (size_t i = 0; !aimed && i < pooled.size(); ++i) aimed = field.aim(*component, pooled[i]);
      EXPECT_TRUE(aimed) << name << "." << field.name << ": nothing registered fits it";
    }
  }
  ASSERT_GT(referenceFields, 50u);

  GameObject* copy = engine::Instantiate(*tmpl);
  for (const std::string& name : names) {
    const Component* original = holders->FindChild(name)->components().front().get();
    const Component* copied = copy->FindChild("Holders/" + name)->components().front().get();
    for (const engine::FieldInfo& field : original->Fields().fields()) {
      if (!field.isReference) continue;
      const auto before = field.targets(*original);
      const auto after = field.targets(*copied);
      ASSERT_EQ(before.size(), after.size()) << name << "." << field.name;
      for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i], Counterpart(before[i], *tmpl, *copy))
            << name << "." << field.name << " still points into the template";
    }
  }
}
