#pragma once

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/ComponentStorage.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace engine {

class Component;
class Engine;

// A named object in a scene (or in a template): a tag, a physics layer, an active flag, a
// transform, components and children. It owns its components and its children.
class GameObject : public Object {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject() override;

  // Creates an object in the running scene (or under `parent`, which may be a template object).
  static GameObject* Create(std::string name, GameObject* parent = nullptr);

  const std::string& name() const { return m_name; }
  void SetName(std::string name) { m_name = std::move(name); }
  const std::string& tag() const { return m_tag; }
  void SetTag(std::string tag);
  // Objects start "Untagged"; the engine indexes those with any other tag.
  static bool IsTagged(std::string_view tag) { return tag != "Untagged"; }
  bool CompareTag(std::string_view tag) const { return m_tag == tag; }
  int layer() const { return m_layer; }
  void SetLayer(int layer);

  Transform& transform() { return m_transform; }
  const Transform& transform() const { return m_transform; }

  bool activeSelf() const { return m_activeSelf; }
  bool activeInHierarchy() const { return m_activeInHierarchy; }
  void SetActive(bool active);
  bool isTemplate() const { return m_isTemplate; }
  // A template whose removed copies are kept for reuse (Engine::SetPooled).
  bool isPooled() const { return m_pooled; }
  // The root of a copy of a pooled template, which goes back to its pool when removed.
  bool isPooledCopy() const { return static_cast<bool>(m_poolTemplate); }
  bool isMarkedForRemoval() const { return m_destroyed; }

  GameObject* parent() const { return m_parent; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return m_children; }
  size_t childCount() const { return m_children.size(); }
  GameObject* GetChild(size_t i) const { return m_children[i].get(); }
  // A direct child by name; a path "A/B" walks down.
  GameObject* FindChild(std::string_view path) const;
  // Moves this object under another parent (nullptr: the scene root), keeping its world pose.
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  GameObject* root();
  // Moves this object to the end of its parent's children (drawn over its siblings).
  void SetAsLastSibling();

  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Attach(std::move(component));
    return raw;
  }
  // Attaches a component made elsewhere (by type name, when loading a prefab).
  Component* AddComponent(std::unique_ptr<Component> component);
  template <typename T>
  T* GetComponent() const {
    for (const auto& c : m_components)
      if (T* t = As<T>(c)) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : m_components)
      if (T* t = As<T>(c)) out.push_back(t);
    return out;
  }
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !m_activeInHierarchy && !m_isTemplate) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : m_children)
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  // The same into `out` (cleared first), for callers that keep the list between calls.
  template <typename T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    out.clear();
    CollectInChildren(out, includeInactive);
  }
  template <typename T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->m_parent)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

  // Calls OnMessage(name, argument) on every component of this object.
  void SendMessage(std::string_view name, const std::any& argument = {});

 private:
  friend class Engine;
  friend class Component;
  explicit GameObject(std::string name);

  // The component as a T, or null. A class marked final is told by its type alone, which costs
  // far less than a cast that searches the class tree of every component on the object.
  template <typename T, typename Owned>
  static T* As(const Owned& component) {
    if constexpr (std::is_final_v<T>) {
      auto& c = *component;
      return typeid(c) == typeid(T) ? static_cast<T*>(&c) : nullptr;
    } else {
      return dynamic_cast<T*>(component.get());
    }
  }
  template <typename T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !m_activeInHierarchy && !m_isTemplate) return;
    for (const auto& c : m_components)
      if (T* t = As<T>(c)) out.push_back(t);
    for (const auto& child : m_children) child->CollectInChildren(out, includeInactive);
  }

  void Attach(std::unique_ptr<Component> component);
  void RefreshActive(bool parentActive);

  std::string m_name;
  std::string m_tag = "Untagged";
  int m_layer = 0;
  bool m_activeSelf = true;
  bool m_activeInHierarchy = false;
  bool m_isTemplate = false;
  bool m_destroyed = false;
  bool m_dontDestroyOnLoad = false;
  bool m_inScene = false;
  uint64_t m_sceneSerial = 0;  // order of joining the scene, for the engine's tag index
  bool m_pooled = false;       // on a template root: see isPooled
  // On the root of a copy of a pooled template: the template, whose pool takes it back.
  Ref<GameObject> m_poolTemplate;
  // While the object waits in a pool: the memory of its components, in order.
  std::vector<ComponentStorage> m_parked;
  // On a copy of a pooled template: the memory of components removed from it, with their
  // places in the template, so that the copy can still go back to the pool.
  std::vector<std::pair<uint32_t, ComponentStorage>> m_removedParts;
  Transform m_transform{*this};
  GameObject* m_parent = nullptr;
  std::vector<std::unique_ptr<GameObject>> m_children;
  std::vector<std::unique_ptr<Component>> m_components;
};

}  // namespace engine
