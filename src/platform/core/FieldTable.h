#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/EnumNames.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/SpareBuffers.h"

namespace engine {

class Component;
class GameObject;

// A field value that cannot be read: wrong JSON type, unknown name, a reference to nothing.
class FieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What reading a reference field needs from the prefab or scene being loaded.
class FieldReadContext {
 public:
  virtual ~FieldReadContext() = default;
  // The object a reference names: "Path/To/Child" inside the tree being loaded ("" is its
  // root), or {"prefab": "Name"}, the root of another prefab. Throws FieldError.
  virtual GameObject* ResolveObject(const nlohmann::json& reference) const = 0;
  // The component of a registered type name on an object (null when it has none).
  virtual Component* FindComponent(const GameObject& object, std::string_view typeName) const = 0;
};

// What writing a reference field needs: how to name an object.
class FieldWriteContext {
 public:
  virtual ~FieldWriteContext() = default;
  // A path inside the tree being written, {"prefab": "Name"} for a template root, else null.
  virtual nlohmann::json NameOf(const GameObject& object) const = 0;
  // The registered type name of a component.
  virtual std::string TypeNameOf(const Component& component) const = 0;
};

// Shared objects (materials, sound clips) named so that data can refer to them.
template <typename T>
class NamedAssets {
 public:
  static void Add(const std::string& name, std::shared_ptr<T> asset) { Map()[name] = asset; }
  static std::shared_ptr<T> Find(const std::string& name) {
    auto it = Map().find(name);
    return it == Map().end() ? nullptr : it->second;
  }
  static std::string NameOf(const std::shared_ptr<T>& asset) {
    for (const auto& [name, known] : Map())
      if (known == asset) return name;
    return {};
  }
  static void Clear() { Map().clear(); }

 private:
  static std::map<std::string, std::shared_ptr<T>>& Map() {
    static std::map<std::string, std::shared_ptr<T>> map;
    return map;
  }
};

// One field of a component: how to copy it, remap it, read and write it.
struct FieldInfo {
  std::string name;
  bool isReference = false;  // refers to objects or components: remapped inside a template
  bool isData = false;       // readable from and writable to JSON
  std::function<void(const Component& from, Component& to)> copy;
  std::function<void(Component&, const RefRemap&)> remap;
  std::function<void(Component&, const nlohmann::json&, const FieldReadContext&)> read;
  std::function<nlohmann::json(const Component&, const FieldWriteContext&)> write;
  // The objects a reference field points at, and aiming all its slots at one (false when the
  // object's type does not fit): what the tests use to check remapping.
  std::function<std::vector<const Object*>(const Component&)> targets;
  std::function<bool(Component&, Object*)> aim;
  // A list held in a member: hands its room to the next copy's (see FieldTable::KeepBuffers).
  std::function<void(Component&)> keepBuffer;
};

namespace fields {

template <typename T>
struct IsRef : std::false_type {};
template <typename T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <typename T>
struct IsSharedPtr : std::false_type {};
template <typename T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
  using Element = T;
};
template <typename T>
struct IsVector : std::false_type {};
template <typename T>
struct IsVector<std::vector<T>> : std::true_type {};
template <typename T>
struct IsList : std::false_type {};
template <typename T>
struct IsList<std::vector<T>> : std::true_type {
  using Element = T;
};
template <typename T, size_t N>
struct IsList<std::array<T, N>> : std::true_type {
  using Element = T;
};

template <typename T>
constexpr bool kObjectPointer =
    std::is_pointer_v<T>&& std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<T>>>;

template <typename T>
constexpr bool IsReferenceType() {
  if constexpr (IsRef<T>::value || kObjectPointer<T>) {
    return true;
  } else if constexpr (IsList<T>::value) {
    return IsReferenceType<typename IsList<T>::Element>();
  } else {
    return false;
  }
}

template <typename T>
concept Convertible = requires(const nlohmann::json& j, T& t, nlohmann::json& out) {
  nlohmann::adl_serializer<T>::from_json(j, t);
  nlohmann::adl_serializer<T>::to_json(out, t);
};
// A definition read by Assets::Load (found by its asset path).
template <typename T>
concept AssetPointer =
    std::is_pointer_v<T> && !kObjectPointer<T> &&
    requires(const nlohmann::json& j, std::remove_cv_t<std::remove_pointer_t<T>>& t) {
  from_json(j, t);
};

template <typename T>
constexpr bool IsDataType() {
  if constexpr (IsReferenceType<T>() || std::is_enum_v<T> || AssetPointer<T>) {
    return true;
  } else if constexpr (IsSharedPtr<T>::value) {
    return true;
  } else if constexpr (IsList<T>::value) {
    return IsDataType<typename IsList<T>::Element>();
  } else {
    return Convertible<T>;
  }
}

// The object of a component (declared here, so this header needs only Object.h).
const GameObject& ComponentObject(const Component& component);
// Splits "Path:Type" into the object path and the component type name.
std::pair<std::string, std::string> SplitReference(const std::string& reference);
std::string Describe(const nlohmann::json& value);

template <typename T>
void ReadReference(T& value, const nlohmann::json& j, const FieldReadContext& ctx) {
  using Target = std::conditional_t<IsRef<T>::value, typename IsRef<T>::Target,
                                    std::remove_cv_t<std::remove_pointer_t<T>>>;
  if (j.is_null()) {
    value = nullptr;
    return;
  }
  std::string typeName;
  nlohmann::json objectReference = j;
  if (j.is_string()) {
    auto [path, type] = SplitReference(j.get<std::string>());
    objectReference = path;
    typeName = type;
  } else if (j.is_object() && j.contains("component")) {
    typeName = j.at("component").get<std::string>();
  }
  GameObject* object = ctx.ResolveObject(objectReference);
  if constexpr (std::is_same_v<Target, GameObject> || std::is_same_v<Target, Object>) {
    if (!typeName.empty()) throw FieldError("wants an object, not a component: " + Describe(j));
    value = object;
  } else {
    Target* target = nullptr;
    if (!typeName.empty()) {
      target = dynamic_cast<Target*>(ctx.FindComponent(*object, typeName));
    } else {
      target = object->template GetComponent<Target>();
    }
    if (!target) throw FieldError("no component of the field's type at " + Describe(j));
    value = target;
  }
}

template <typename T>
nlohmann::json WriteReference(const T& value, const FieldWriteContext& ctx) {
  const auto* target = [&]() -> const Object* {
    if constexpr (IsRef<T>::value) {
      return value.Get();
    } else {
      return value;
    }
  }();
  if (!target) return nullptr;
  if (const auto* object = dynamic_cast<const GameObject*>(target)) return ctx.NameOf(*object);
  const auto* component = dynamic_cast<const Component*>(target);
  if (!component) return nullptr;
  nlohmann::json name = ctx.NameOf(ComponentObject(*component));
  if (name.is_string()) return name.get<std::string>() + ":" + ctx.TypeNameOf(*component);
  if (name.is_object()) name["component"] = ctx.TypeNameOf(*component);
  return name;
}

template <typename T>
void Read(T& value, const nlohmann::json& j, const FieldReadContext& ctx) {
  if constexpr (IsRef<T>::value || kObjectPointer<T>) {
    ReadReference(value, j, ctx);
  } else if constexpr (IsList<T>::value) {
    if (!j.is_array()) throw FieldError("wants a list, not " + Describe(j));
    if constexpr (requires { value.resize(0); }) {
      value.clear();
      value.resize(j.size());
    } else if (j.size() != value.size()) {
      throw FieldError("wants a list of " + std::to_string(value.size()) + ", not " +
                       std::to_string(j.size()));
    }
    for (size_t i = 0; i < j.size(); ++i) Read(value[i], j[i], ctx);
  } else if constexpr (std::is_enum_v<T>) {
    constexpr auto& names = EnumNames<T>::names;
    if (j.is_string()) {
      for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == j.get<std::string>()) {
          value = static_cast<T>(i);
          return;
        }
      throw FieldError("unknown value " + Describe(j));
    }
    if (!j.is_number_integer()) throw FieldError("wants a whole number, not " + Describe(j));
    value = static_cast<T>(j.get<std::underlying_type_t<T>>());
  } else if constexpr (IsSharedPtr<T>::value) {
    using Element = std::remove_cv_t<typename IsSharedPtr<T>::Element>;
    if (j.is_null()) {
      value = nullptr;
    } else if (j.is_string()) {
      value = NamedAssets<Element>::Find(j.get<std::string>());
      if (!value) throw FieldError("no shared asset named " + Describe(j));
    } else if constexpr (requires(Element & e) { from_json(j, e); }) {
      // An inline description; equal descriptions share one instance.
      auto shared = NamedAssets<Element>::Find(j.dump());
      if (!shared) {
        shared = std::make_shared<Element>();
        try {
          from_json(j, *shared);
        } catch (const nlohmann::json::exception& e) {
          throw FieldError(e.what());
        } catch (const std::invalid_argument& e) {
          throw FieldError(e.what());
        }
        NamedAssets<Element>::Add(j.dump(), shared);
      }
      value = shared;
    } else {
      throw FieldError("wants the name of a shared asset, not " + Describe(j));
    }
  } else if constexpr (AssetPointer<T>) {
    using Element = std::remove_cv_t<std::remove_pointer_t<T>>;
    if (j.is_null()) {
      value = nullptr;
    } else if (!j.is_string()) {
      throw FieldError("wants an asset path, not " + Describe(j));
    } else {
      try {
        value = Assets::Load<Element>(j.get<std::string>());
      } catch (const AssetError& e) {
        throw FieldError(e.what());
      }
    }
  } else if constexpr (Convertible<T>) {
    try {
      value = j.get<T>();
    } catch (const nlohmann::json::exception& e) {
      throw FieldError(std::string(e.what()).substr(std::string(e.what()).find(']') + 2));
    } catch (const std::invalid_argument& e) {
      throw FieldError(e.what());
    }
  } else {
    throw FieldError("cannot be set from data");
  }
}

template <typename T>
nlohmann::json Write(const T& value, const FieldWriteContext& ctx) {
  if constexpr (IsRef<T>::value || kObjectPointer<T>) {
    return WriteReference(value, ctx);
  } else if constexpr (IsList<T>::value) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& item : value) out.push_back(Write(item, ctx));
    return out;
  } else if constexpr (std::is_enum_v<T>) {
    constexpr auto& names = EnumNames<T>::names;
    const auto number = static_cast<long long>(value);
    if (number >= 0 && static_cast<size_t>(number) < names.size())
      return std::string(names[static_cast<size_t>(number)]);
    return number;
  } else if constexpr (std::is_same_v<T, float>) {
    return ShortestDecimal(value);
  } else if constexpr (IsSharedPtr<T>::value) {
    using Element = std::remove_cv_t<typename IsSharedPtr<T>::Element>;
    if (!value) return nullptr;
    const std::string name = NamedAssets<Element>::NameOf(std::const_pointer_cast<Element>(value));
    if (!name.empty() && name.front() != '{') return name;
    if constexpr (requires(nlohmann::json & out) { to_json(out, *value); }) {
      nlohmann::json out;
      to_json(out, *value);
      return out;
    } else {
      return nullptr;
    }
  } else if constexpr (AssetPointer<T>) {
    // Definitions are written by the path they were loaded from.
    return value ? nlohmann::json(Assets::PathOf(value)) : nlohmann::json(nullptr);
  } else if constexpr (Convertible<T>) {
    return nlohmann::json(value);
  } else {
    return nullptr;
  }
}

template <typename T>
void Remap(T& value, const RefRemap& remap) {
  if constexpr (IsList<T>::value) {
    for (auto& item : value) Remap(item, remap);
  } else if constexpr (IsReferenceType<T>()) {
    remap(value);
  }
}

template <typename T>
void Targets(const T& value, std::vector<const Object*>& out) {
  if constexpr (IsList<T>::value) {
    for (const auto& item : value) Targets(item, out);
  } else if constexpr (IsRef<T>::value) {
    out.push_back(value.Get());
  } else if constexpr (kObjectPointer<T>) {
    out.push_back(value);
  }
}

template <typename T>
bool Aim(T& value, Object* target) {
  if constexpr (IsList<T>::value) {
    if constexpr (requires { value.emplace_back(); }) {
      if (value.empty()) value.emplace_back();
    }
    bool all = !value.empty();
    for (auto& item : value) all = Aim(item, target) && all;
    return all;
  } else if constexpr (IsRef<T>::value || kObjectPointer<T>) {
    using Target = std::conditional_t<IsRef<T>::value, typename IsRef<T>::Target,
                                      std::remove_cv_t<std::remove_pointer_t<T>>>;
    auto* fitting = dynamic_cast<Target*>(target);
    if (!fitting) return false;
    value = fitting;
    return true;
  } else {
    return false;
  }
}

}  // namespace fields

// The fields of one component type, declared once by the class in its DescribeFields:
//
//   void Beacon::DescribeFields(engine::FieldTable& fields) {
//     fields.Add("period", &Beacon::period);
//     fields.Add("target", &Beacon::m_target);              // a reference: remapped in copies
//     fields.Add("range", &Beacon::range, &Beacon::SetRange);  // through a getter and setter
//     fields.Add("speed", &Beacon::m_Settings, &Settings::speed);  // a member of a member
//   }
//
// Copies of templates, remapping of references inside a template, JSON and the inspector's
// listing all come from it.
class FieldTable {
 public:
  // A data member.
  template <typename C, typename M>
  FieldTable& Add(std::string name, M C::*member) {
    return Append<M>(
        std::move(name), [member](const Component& c) -> const M& { return Of<C>(c).*member; },
        [member](Component& c) -> M& { return Of<C>(c).*member; }, nullptr);
  }

  // A data member of a struct member: a component's block of settings.
  template <typename C, typename G, typename M>
  requires std::is_class_v<G> FieldTable& Add(std::string name, G C::*group, M G::*member) {
    return Append<M>(
        std::move(name),
        [group, member](const Component& c) -> const M& { return (Of<C>(c).*group).*member; },
        [group, member](Component& c) -> M& { return (Of<C>(c).*group).*member; }, nullptr);
  }

  // A value read through a getter and written through a setter (which may do more work).
  template <typename C, typename R, typename S>
  FieldTable& Add(std::string name, R (C::*getter)() const, void (C::*setter)(S)) {
    using M = std::remove_cvref_t<R>;
    return Append<M>(
        std::move(name), [getter](const Component& c) -> M { return (Of<C>(c).*getter)(); },
        nullptr, [setter](Component& c, M value) { (Of<C>(c).*setter)(std::move(value)); });
  }

  const std::vector<FieldInfo>& fields() const { return m_fields; }
  const FieldInfo* Find(std::string_view name) const;
  bool hasReferences() const;

  // Every field of `from` into `to` (same type), in table order.
  void CopyAll(const Component& from, Component& to) const;
  void RemapAll(Component& component, const RefRemap& remap) const;
  // Keeps the room of the component's list members for the next copy (one going back to a pool),
  // so that copying the lists into it does not allocate.
  void KeepBuffers(Component& component) const;
  // Writes the data fields as a JSON object.
  nlohmann::json Write(const Component& component, const FieldWriteContext& ctx) const;

 private:
  template <typename C>
  static C& Of(Component& c) {
    return static_cast<C&>(c);
  }
  template <typename C>
  static const C& Of(const Component& c) {
    return static_cast<const C&>(c);
  }

  // A field given by a getter and either a mutable accessor (members) or a setter (properties).
  template <typename M, typename Get, typename Mutable, typename Set>
  FieldTable& Append(std::string name, Get get, Mutable access, Set set) {
    FieldInfo info;
    info.name = std::move(name);
    info.isReference = fields::IsReferenceType<M>();
    info.isData = fields::IsDataType<M>();
    // Applies `edit` to the field's value and stores it back.
    auto modify = [=](Component& c, const auto& edit) {  // uses get and set, or access
      if constexpr (!std::is_same_v<Mutable, std::nullptr_t>) {
        edit(access(c));
      } else {
        M value = get(c);
        edit(value);
        set(c, std::move(value));
      }
    };
    info.copy = [get, modify](const Component& from, Component& to) {
      modify(to, [&](M& value) {
        if constexpr (fields::IsVector<M>::value) {
          SpareBuffers<typename M::value_type>::Take(value, get(from).size());
        }
        value = get(from);
      });
    };
    if constexpr (fields::IsVector<M>::value && !std::is_same_v<Mutable, std::nullptr_t>) {
      info.keepBuffer = [access](Component& c) {
        SpareBuffers<typename M::value_type>::Give(access(c));
      };
    }
    if (info.isReference) {
      info.remap = [modify](Component& c, const RefRemap& remap) {
        modify(c, [&](M& value) { fields::Remap(value, remap); });
      };
      info.targets = [get](const Component& c) {
        std::vector<const Object*> out;
        fields::Targets(static_cast<const M&>(get(c)), out);
        return out;
      };
      info.aim = [modify](Component& c, Object* target) {
        bool fits = false;
        modify(c, [&](M& value) { fits = fields::Aim(value, target); });
        return fits;
      };
    }
    // Read into a copy first, so that a bad value leaves the field as it was.
    info.read = [get, modify](Component& c, const nlohmann::json& j, const FieldReadContext& ctx) {
      M read = get(c);
      fields::Read(read, j, ctx);
      modify(c, [&](M& value) { value = std::move(read); });
    };
    info.write = [get](const Component& c, const FieldWriteContext& ctx) {
      return fields::Write(static_cast<const M&>(get(c)), ctx);
    };
    m_fields.push_back(std::move(info));
    return *this;
  }

  std::vector<FieldInfo> m_fields;
};

// One line of the inspector's listing of a component.
struct FieldListing {
  std::string name;
  bool isReference = false;
  std::string value;  // JSON text; references as paths from the object's root
};
std::vector<FieldListing> ListFields(const Component& component);

}  // namespace engine
