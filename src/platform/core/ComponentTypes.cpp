/*
 * Keeps two process-wide maps, from a name to the factory that makes a component and from a class
 * to its name, filled together so that lookups work both ways.
 */
#include "platform/core/ComponentTypes.h"

#include <map>

#include "platform/core/Component.h"

namespace engine {

namespace {
struct Registry {
  std::map<std::string, ComponentTypes::Factory, std::less<>> factories;
  std::map<std::type_index, std::string> names;
};
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}
}  // namespace

void ComponentTypes::Add(std::string name, std::type_index type, Factory factory) {
  // Copied here first, because the next line moves the name away. Registering a name again
  // replaces its factory, while the class registered before still maps to it.
  TheRegistry().names[type] = name;
  TheRegistry().factories[std::move(name)] = std::move(factory);
}

std::unique_ptr<Component> ComponentTypes::Create(std::string_view name) {
  auto it = TheRegistry().factories.find(name);
  return it == TheRegistry().factories.end() ? nullptr : it->second();
}

bool ComponentTypes::Has(std::string_view name) { return TheRegistry().factories.contains(name); }

std::string ComponentTypes::NameOf(const Component& component) {
  auto it = TheRegistry().names.find(typeid(component));
  return it == TheRegistry().names.end() ? std::string() : it->second;
}

std::vector<std::string> ComponentTypes::Names() {
  std::vector<std::string> out;
  for (const auto& [name, factory] : TheRegistry().factories) out.push_back(name);
  return out;
}

}  // namespace engine
