#pragma once

#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

// The three ways long-lived objects are reached through a static accessor. Each derived class
// names itself with `static constexpr std::string_view kTypeName`.

namespace base {

namespace detail {
// The scene's first component (active or not) for which `is` holds; null without an engine.
engine::Component* FindInScene(bool (*is)(const engine::Component&));
bool HaveScene();
void KeepAcrossScenes(engine::GameObject& object);
void Remove(engine::GameObject& object);
void Remove(engine::Component& component);

// The remembered live instance, else the first one in the loaded scene.
template <typename T>
T* FindRemembered(engine::Ref<T>& remembered) {
  if (T* live = remembered.Get()) return live;
  T* found = static_cast<T*>(FindInScene(
      [](const engine::Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }));
  remembered = found;
  return found;
}
}  // namespace detail

// Service, created on demand: the accessor finds one in the scene or creates an object named
// after the class with a new instance. A second instance destroys itself; the survivor outlives
// scene changes.
template <typename T>
class Service : public engine::ComponentOf<T> {
 public:
  static T* Instance() {
    if (T* found = detail::FindRemembered(s_instance)) return found;
    if (!detail::HaveScene()) return nullptr;
    engine::GameObject* object = engine::GameObject::Create(std::string(T::kTypeName));
    T* created = object->AddComponent<T>();
    s_instance = created;
    return created;
  }
  static bool HasInstance() { return s_instance.Get() != nullptr; }

  void Awake() override {
    if (Instance() != this) {
      detail::Remove(*this);
      return;
    }
    detail::KeepAcrossScenes(this->gameObject());
  }

 protected:
  // False when this copy lost to an existing instance (and is going away).
  bool IsTheInstance() const { return s_instance.Get() == this; }

 private:
  static inline engine::Ref<T> s_instance;
};

// Scene panel, found: the accessor finds the instance in the loaded scene, or logs that one is
// needed and yields nothing.
template <typename T>
class ScenePanel : public engine::ComponentOf<T> {
 public:
  static T* Instance() {
    if (T* found = detail::FindRemembered(s_instance)) return found;
    engine::Log::Error("An active " + std::string(T::kTypeName) +
                       " component is needed in the scene, but there is none.");
    return nullptr;
  }

 private:
  static inline engine::Ref<T> s_instance;
};

// First wins: the first instance created keeps the static field; later ones destroy their
// object. Either way the object outlives scene changes.
template <typename T>
class FirstWins : public engine::ComponentOf<T> {
 public:
  static inline T* instance = nullptr;

  void Awake() override {
    detail::KeepAcrossScenes(this->gameObject());
    if (!instance) {
      instance = static_cast<T*>(this);
    } else if (instance != this) {
      detail::Remove(this->gameObject());
    }
  }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }
};

// The generic scene singleton; no game class derives from it.
template <typename T>
class Singleton : public engine::ComponentOf<T> {
 public:
  static inline engine::Ref<T> instance;

  static T* Instance() {
    if (T* found = detail::FindRemembered(instance)) return found;
    engine::Log::Error("An instance of " + std::string(T::kTypeName) +
                       " is needed in the scene, but there is none.");
    return nullptr;
  }
};

}  // namespace base
