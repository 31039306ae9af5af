#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class Component;

// Component classes by name, so that data (prefabs, scenes) can name them. Each program
// registers the classes it uses once at start-up.
class ComponentTypes {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;

  template <typename T>
  static void Register(std::string name) {
    Add(std::move(name), typeid(T), [] { return std::unique_ptr<Component>(new T()); });
  }
  // A new instance of a registered class; null for an unknown name.
  static std::unique_ptr<Component> Create(std::string_view name);
  static bool Has(std::string_view name);
  // The registered name of a component's class ("" when unregistered).
  static std::string NameOf(const Component& component);
  // Every registered name, sorted.
  static std::vector<std::string> Names();

 private:
  static void Add(std::string name, std::type_index type, Factory factory);
};

}  // namespace engine
