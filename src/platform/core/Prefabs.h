#pragma once

#include <functional>
#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class GameObject;

// Object trees written as data: assets/Prefabs/<name>.json builds the template <name>. An object
// is
//
//   {"name": "Coin", "tag": "Coin", "layer": 11, "active": true,
//    "position": [x, y, z], "rotation": [pitch, yaw, roll], "scale": [x, y, z],
//    (or "rotation": [x, y, z, w], a quaternion, where Euler angles would not be exact)
//    "components": [{"type": "SphereCollider", "enabled": true, "fields": {"radius": 0.35}}],
//    "children": [ ...objects... ]}
//
// and a child may instead be an instance of another prefab, with the object keys above applied
// to the instance's root and field overrides by path below it ("" is the instance's root):
//
//   {"prefab": "Effects/Dust", "position": [0, 1, 0],
//    "overrides": {"Look": {"MeshRenderer": {"castShadows": false}, "position": [0, 2, 0]}}}
//
// (an override may also set "tag", "layer", "active", "position", "rotation" and "scale" of the
// object at its path). A prefab whose root names a base prefab, {"prefab": "Cars/Car", ...}, is
// a variant: it starts as a copy of the base's tree, then its own keys, components, overrides
// and children apply over it.
//
// An instance may also take children of its own, at its root ("children") or below any of its
// objects ("childrenOf": {"Body": [ ...objects... ]}, as a window's contents go in its body).
//
// References in fields name an object by its path below the prefab's root ("" for the root,
// "Wheels/FL:MeshRenderer" for a component of a registered type), another prefab's root with
// {"prefab": "Name"}, or nothing with null. Definitions are named by asset path, shared sound
// clips and materials by name (or materials inline).
class Prefabs {
 public:
  // The template of a prefab, built on first use (the engine's template of that name, if it
  // has one). Throws AssetError naming the file, the object path and the field at fault; a
  // prefab that fails leaves no template behind.
  static GameObject* Load(const std::string& name);
  // Builds the template `name` from a prefab's JSON; `file` names it in errors.
  static GameObject* Build(const std::string& name, const nlohmann::json& data,
                           const std::string& file);
  // Builds a scene's root objects, in the order listed: each entry is an object (as in a
  // prefab, with its "name"), an instance of a prefab with overrides, or {"code": "Name"},
  // the part `parts` builds in C++. Each root wakes once its whole tree and its fields are
  // set; references inside a root name paths below it, or "/Root/Path" below a root listed
  // before it. Throws AssetError naming the file.
  using CodeParts = std::map<std::string, std::function<void()>, std::less<>>;
  static void BuildScene(const nlohmann::json& objects, const std::string& file,
                         const CodeParts& parts);
  // An object tree as prefab JSON (what Build reads back into the same tree). Fields equal to
  // a new instance's are left out; making those instances is the only side effect.
  static nlohmann::json Write(const GameObject& root);
};

}  // namespace engine
