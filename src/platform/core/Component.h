#pragma once

#include <any>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Binding.h"
#include "platform/core/ComponentStorage.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
class FieldTable;

// Behaviour attached to a GameObject. The engine calls the lifecycle methods in the order
// written down in docs/frame-order.md. Derive through ComponentOf<T> so that templates can copy it.
class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  ~Component() override;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDestroy() {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  // SendMessage lands here; a component handles the names it knows and ignores the rest.
  virtual void OnMessage(std::string_view /*name*/, const std::any& /*argument*/) {}

  // A field-by-field copy, for templates; ComponentOf<T> provides it.
  virtual std::unique_ptr<Component> Clone() const = 0;
  // The same copy built in `storage` (room for this class, from NewStorage or a component
  // destroyed by DestroyKeepingStorage): what a copy taken from a pool is made of.
  virtual Component* CopyAt(const ComponentStorage& storage) const = 0;
  // Room for one component of this class.
  virtual ComponentStorage NewStorage() const = 0;
  // Runs this component's destructor and hands back its memory, for a later CopyAt.
  virtual ComponentStorage DestroyKeepingStorage() = 0;
  // The fields the class declares in its DescribeFields (with its bases'); ComponentOf<T>
  // gathers them.
  virtual const FieldTable& Fields() const = 0;
  // A class lists its fields here, one line each; see FieldTable.h.
  static void DescribeFields(FieldTable& /*fields*/) {}

  // Which per-frame methods and contact messages (collisions and triggers) the class overrides,
  // so that the engine and the physics call only those; ComponentOf<T> works it out.
  enum FrameCallback : unsigned { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4, kContacts = 8 };
  virtual unsigned FrameCallbacks() const {
    return kUpdate | kLateUpdate | kFixedUpdate | kContacts;
  }
  bool hearsContacts() const { return m_callbacks & kContacts; }

  GameObject& gameObject() const { return *m_gameObject; }
  Transform& transform() const;

  bool enabled() const { return m_enabled; }
  void SetEnabled(bool enabled);
  // Enabled, on an object active in the scene. Stored, and kept up to date by SetEnabled and by
  // activation, because the frame loops ask it of every component.
  bool isActiveAndEnabled() const { return m_activeAndEnabled; }

  template <typename T>
  T* GetComponent() const;
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <typename T>
  T* GetComponentInParent() const;

  // Starts a timed routine owned by this component; it ends with the component.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

 protected:
  // The enabled flag, the frame callbacks and every field of the table, into a fresh instance of
  // the same class.
  void CopyInto(Component& copy) const;
  // The room of the table's lists, for the next copy made in this memory.
  void KeepBuffers();
  // Builds a class's table once, from the function that lists its fields.
  static const FieldTable& TableOf(void (*collect)(FieldTable&));
  // Binds a method of this component to an event or a widget's actions until the component is
  // disabled or goes, whichever comes first: bind in OnEnable, and nothing needs undoing.
  template <typename C, typename... Args>
  void Listen(BindingList<Args...>& list, void (C::*method)(Args...)) {
    m_whileEnabled.Add(list, static_cast<C*>(this), method);
  }
  // The same, kept while the component is disabled, until it goes.
  template <typename C, typename... Args>
  void ListenUntilDestroyed(BindingList<Args...>& list, void (C::*method)(Args...)) {
    m_untilDestroyed.Add(list, static_cast<C*>(this), method);
  }
  // Lets go of what Listen bound (before binding afresh).
  void StopListening() { m_whileEnabled.Release(); }

 private:
  friend class GameObject;
  friend class Engine;

  GameObject* m_gameObject = nullptr;
  unsigned m_callbacks = 0;  // FrameCallbacks(), taken when the component is attached
  bool m_enabled = true;
  bool m_activeAndEnabled = false;
  bool m_awoken = false;
  bool m_started = false;
  bool m_destroyed = false;      // marked for removal at the end of the frame
  bool m_enabledCalled = false;  // OnEnable called without a matching OnDisable
  bool m_startQueued = false;
  // Order of joining the update lists (0: not joined yet), which keeps them sorted by it.
  uint64_t m_joinSerial = 0;
  // Its place among the components of the template it was copied from (kNotCopied: added).
  static constexpr uint32_t kNotCopied = ~0u;
  uint32_t m_templateIndex = kNotCopied;
  ScopedBindings m_whileEnabled;    // released after OnDisable
  ScopedBindings m_untilDestroyed;  // released after OnDestroy
};

// What the constructor of a copy is given, in a class that has one taking it: every field of
// the table comes next, so it may leave out what the fields replace (a renderer's default
// material).
struct CopyConstruction {};

// CRTP helper giving a component its field table and its copy function: a copy is a fresh
// instance (made by the default constructor, or the one taking CopyConstruction) given every
// field of the table.
template <typename Derived, typename Base = Component>
class ComponentOf : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Component> Clone() const override {
    std::unique_ptr<Derived> copy;
    if constexpr (std::is_constructible_v<Derived, CopyConstruction>) {
      copy = std::make_unique<Derived>(CopyConstruction{});
    } else {
      copy = std::make_unique<Derived>();
    }
    this->CopyInto(*copy);
    return copy;
  }
  Component* CopyAt(const ComponentStorage& storage) const override {
    Derived* copy = nullptr;
    if constexpr (std::is_constructible_v<Derived, CopyConstruction>) {
      copy = ::new (storage.memory) Derived(CopyConstruction{});
    } else {
      copy = ::new (storage.memory) Derived();
    }
    this->CopyInto(*copy);
    return copy;
  }
  ComponentStorage NewStorage() const override { return {Allocate(), &typeid(Derived), &Free}; }
  ComponentStorage DestroyKeepingStorage() override {
    Derived* self = static_cast<Derived*>(this);
    const ComponentStorage storage{self, &typeid(Derived), &Free};
    this->KeepBuffers();
    self->~Derived();
    return storage;
  }
  const FieldTable& Fields() const override {
    static const FieldTable& table = Component::TableOf(&CollectFields);
    return table;
  }
  // The base classes' fields first, then the class's own.
  static void CollectFields(FieldTable& fields) {
    if constexpr (requires { Base::CollectFields(fields); }) {
      Base::CollectFields(fields);
    } else if constexpr (!std::is_same_v<Base, Component>) {
      Base::DescribeFields(fields);
    }
    if (&Derived::DescribeFields != &Base::DescribeFields) Derived::DescribeFields(fields);
  }
  unsigned FrameCallbacks() const override {
    // A method that no class below Component overrides still has Component's type.
    using Plain = void (Component::*)();
    using Contact = void (Component::*)(const Collision&);
    using Trigger = void (Component::*)(Collider&);
    constexpr bool hearsContacts = !std::is_same_v<decltype(&Derived::OnCollisionEnter), Contact> ||
                                   !std::is_same_v<decltype(&Derived::OnCollisionStay), Contact> ||
                                   !std::is_same_v<decltype(&Derived::OnCollisionExit), Contact> ||
                                   !std::is_same_v<decltype(&Derived::OnTriggerEnter), Trigger> ||
                                   !std::is_same_v<decltype(&Derived::OnTriggerExit), Trigger>;
    return (std::is_same_v<decltype(&Derived::Update), Plain> ? 0u : Component::kUpdate) |
           (std::is_same_v<decltype(&Derived::LateUpdate), Plain> ? 0u : Component::kLateUpdate) |
           (std::is_same_v<decltype(&Derived::FixedUpdate), Plain> ? 0u : Component::kFixedUpdate) |
           (hearsContacts ? Component::kContacts : 0u);
  }

 private:
  // As a new-expression gets and frees the memory of a Derived, so that a component built in
  // pooled memory may still go through delete.
  static constexpr bool kOverAligned = alignof(Derived) > __STDCPP_DEFAULT_NEW_ALIGNMENT__;

  static void* Allocate() {
    if constexpr (kOverAligned) {
      return ::operator new(sizeof(Derived), std::align_val_t(alignof(Derived)));
    } else {
      return ::operator new(sizeof(Derived));
    }
  }
  static void Free(void* memory) {
    if constexpr (kOverAligned) {
      ::operator delete(memory, std::align_val_t(alignof(Derived)));
    } else {
      ::operator delete(memory);
    }
  }
};

}  // namespace engine

#include "platform/core/GameObject.h"

namespace engine {

template <typename T>
T* Component::GetComponent() const {
  return m_gameObject->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return m_gameObject->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return m_gameObject->GetComponentsInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent() const {
  return m_gameObject->GetComponentInParent<T>();
}

}  // namespace engine
