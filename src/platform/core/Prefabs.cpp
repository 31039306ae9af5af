/*
 * Builds template objects and scene roots from JSON, and writes an object tree back as JSON. Load
 * returns the template already held under a name, or reads the file and hands it to Build. A
 * Builder then works in two passes: the tree with its components first, the queued fields second.
 * Scene roots go through the same Builder, but stay inactive until their fields are set. A Fault
 * gains its location on the way out and leaves as an AssetError. The set of names being built is
 * shared by all of this and stops a prefab from containing itself.
 */
#include "platform/core/Prefabs.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/ComponentTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"

namespace engine {

namespace {

using nlohmann::json;

// Fill refuses a key that is not listed here, so a misspelt key fails instead of being ignored. A
// new key needs an entry here as well as its handling in Fill.
constexpr std::string_view kObjectKeys[] = {"name",     "tag",      "layer",     "active",
                                            "position", "rotation", "scale",     "components",
                                            "children", "prefab",   "overrides", "childrenOf"};

// A fault in one place of a prefab: where, and what.
struct Fault {
  std::string where;
  std::string what;
};

// Prefabs being built, to catch a prefab that holds itself.
std::set<std::string>& Loading() {
  // A name left behind in this set would make each later Load of that prefab report that it
  // contains itself.
  static std::set<std::string> names;
  return names;
}

std::string Join(const std::string& path, const std::string& name) {
  // An empty name stands for the object at the path itself, as the key "" does in overrides and
  // childrenOf. Otherwise "Body" and "Title" give "Body/Title".
  if (name.empty()) return path;
  return path.empty() ? name : path + "/" + name;
}

// Builds one prefab's tree: objects and components first, then every field, so that
// references may name objects anywhere in the tree.
class Builder : public FieldReadContext {
 public:
  // `inScene`: the root of a scene, whose references may also name the scene's other roots.
  explicit Builder(GameObject& root, bool inScene = false) : m_root(root), m_inScene(inScene) {}

  // A prefab's root: a variant ({"prefab": base} at its root) starts as its base's tree, and its
  // own keys, overrides and children apply over that.
  void FillRoot(GameObject& root, const json& data) {
    if (data.is_object() && data.contains("prefab")) {
      if (!data.at("prefab").is_string())
        throw Fault{Quote(""), "\"prefab\" must be the name of the base prefab"};
      const std::string base = data.at("prefab").get<std::string>();
      // The base is filled in here and does not pass through Load, so it needs its own entry in
      // the set. If A is a variant of B and B of A, Build enters A, this line enters B, and the
      // next level down fails on A. The throw sits outside the try block, so a name that an outer
      // build entered is not erased by the level that failed to add it.
      if (!Loading().insert(base).second)
        throw Fault{"base prefab \"" + base + "\"", "it contains itself"};
      try {
        // Kept: the fields read at the end point into it.
        const json& baseData =
            *m_bases.emplace_back(std::make_unique<json>(Assets::ReadJson("Prefabs/" + base)));
        if (baseData.is_object() && baseData.contains("name"))
          throw Fault{Quote(""), "the root is named after the prefab"};
        // Queued fields copy m_source, because they are read long after this call has returned and
        // an error in them could not otherwise name the base. The old value comes back before the
        // variant's own keys are filled in.
        const std::string outer = m_source;
        m_source = "base prefab \"" + base + "\": ";
        // Recursion reaches the deepest base first. With A on B on C, the tree of C is made, then
        // B applies over it, then A, and their fields queue in that same order.
        FillRoot(root, baseData);
        m_source = outer;
      } catch (const AssetError& e) {
        Loading().erase(base);
        throw Fault{"base prefab \"" + base + "\"", e.what()};
      } catch (Fault& fault) {
        Loading().erase(base);
        // The fault is caught by reference and thrown on, so each level adds its own prefix and
        // the message lists the chain of bases from the outside in.
        fault.where = "base prefab \"" + base + "\": " + fault.where;
        throw;
      }
      Loading().erase(base);
    }
    Fill(root, data, "");
  }

  void Fill(GameObject& object, const json& entry, const std::string& path, bool setActive = true) {
    if (!entry.is_object()) throw Fault{Quote(path), "an object must be a JSON object"};
    // "name" and "prefab" pass this check but are not applied below: the callers have dealt with
    // them by the time the object exists.
    for (const auto& [key, value] : entry.items())
      if (std::find(std::begin(kObjectKeys), std::end(kObjectKeys), key) == std::end(kObjectKeys))
        throw Fault{Quote(path), "unknown key \"" + key + "\""};
    Try(path, "tag", [&] {
      if (entry.contains("tag")) object.SetTag(entry.at("tag").get<std::string>());
    });
    Try(path, "layer", [&] {
      if (!entry.contains("layer")) return;
      const int layer = entry.at("layer").get<int>();
      if (layer < 0 || layer > 31) throw FieldError("a layer is 0 to 31");
      object.SetLayer(layer);
    });
    Try(path, "active", [&] {
      // A scene root is filled with setActive false, since BuildSceneRoot must keep it asleep
      // until its fields are read and applies "active" itself.
      if (setActive && entry.contains("active")) object.SetActive(entry.at("active").get<bool>());
    });
    Try(path, "position", [&] {
      // A missing key leaves the object as it is, so an instance or a variant keeps the placement
      // that its prefab gave it.
      if (entry.contains("position"))
        object.transform().SetLocalPosition(entry.at("position").get<Vec3>());
    });
    Try(path, "rotation", [&] {
      if (!entry.contains("rotation")) return;
      const json& r = entry.at("rotation");
      // Four numbers are a quaternion stored as x, y, z, w, while the constructor takes w first:
      // [0, 0, 0, 1] becomes Quat(1, 0, 0, 0), no rotation. Anything else must be three Euler
      // angles in degrees, or the Vec3 reader throws.
      if (r.is_array() && r.size() == 4) {
        object.transform().SetLocalRotation(
            Quat(r[3].get<float>(), r[0].get<float>(), r[1].get<float>(), r[2].get<float>()));
      } else {
        object.transform().SetLocalRotation(Euler(r.get<Vec3>()));
      }
    });
    Try(path, "scale", [&] {
      if (entry.contains("scale")) object.transform().SetLocalScale(entry.at("scale").get<Vec3>());
    });
    if (entry.contains("components")) {
      const json& components = entry.at("components");
      if (!components.is_array()) throw Fault{Quote(path), "\"components\" must be a list"};
      for (const json& c : components) AddComponent(object, c, path);
    }
    // The order of the next three blocks matters. Children added through childrenOf exist before
    // the overrides look up their paths, so an override may name them. Plain children come last
    // and are out of reach of the overrides; their own entries hold their settings.
    if (entry.contains("childrenOf")) {
      if (!entry.contains("prefab")) throw Fault{Quote(path), "\"childrenOf\" needs a \"prefab\""};
      AddChildrenBelow(object, entry.at("childrenOf"), path);
    }
    if (entry.contains("overrides")) {
      if (!entry.contains("prefab")) throw Fault{Quote(path), "overrides need a \"prefab\""};
      QueueOverrides(object, entry.at("overrides"), path);
    }
    if (entry.contains("children")) {
      const json& children = entry.at("children");
      if (!children.is_array()) throw Fault{Quote(path), "\"children\" must be a list"};
      for (const json& child : children) AddChild(object, child, path);
    }
  }

  // Reads every queued field; the tree is complete by now.
  void ReadFields() {
    // Entries are read in the order they were queued. A base queues its fields before its variant
    // does, so where both set the same field, the variant's value is read last.
    for (const Pending& p : m_pending) {
      const FieldTable& table = p.component->Fields();
      auto where = [&](const std::string& name) {
        return p.source + Quote(p.path) + ", component " + p.type + ", field \"" + name + "\"";
      };
      // Names are checked for the whole entry before a value is read, so a misspelt field is
      // reported before this entry has changed the component.
      for (const auto& [name, value] : p.fields->items()) {
        const FieldInfo* field = table.Find(name);
        if (!field) throw Fault{where(name), "no such field"};
        if (!field->isData) throw Fault{where(name), "cannot be set from data"};
      }
      // In the table's order, which is the order the class sets them in.
      for (const FieldInfo& field : table.fields()) {
        // A field that the data leaves out is not touched and keeps the value from the
        // constructor, the copied prefab or an earlier entry.
        if (!p.fields->contains(field.name)) continue;
        try {
          field.read(*p.component, p.fields->at(field.name), *this);
        } catch (const FieldError& e) {
          throw Fault{where(field.name), e.what()};
        }
      }
    }
  }

  GameObject* ResolveObject(const json& reference) const override {
    if (reference.is_object()) {
      if (!reference.contains("prefab") || !reference.at("prefab").is_string())
        throw FieldError("a reference is a path or {\"prefab\": name}, not " + reference.dump());
      try {
        // The name of a prefab stays in the loading set until its own fields are read. A prefab
        // that refers to itself by name therefore fails here as containing itself; the empty path
        // is the way to name its own root.
        return Prefabs::Load(reference.at("prefab").get<std::string>());
      } catch (const AssetError& e) {
        // Rethrown as a FieldError so that ReadFields can add which object, component and field
        // held the reference.
        throw FieldError(e.what());
      }
    }
    if (!reference.is_string())
      throw FieldError("a reference is a path or {\"prefab\": name}, not " + reference.dump());
    const std::string path = reference.get<std::string>();
    if (path.starts_with('/')) return SceneObject(path);
    // Paths start at the root being built, not at the object that holds the field, and the empty
    // path is that root.
    GameObject* found = path.empty() ? &m_root : m_root.FindChild(path);
    if (!found) throw FieldError("no object at \"" + path + "\"");
    return found;
  }

  Component* FindComponent(const GameObject& object, std::string_view typeName) const override {
    if (!ComponentTypes::Has(typeName))
      throw FieldError("unknown component type \"" + std::string(typeName) + "\"");
    // The first component of the type wins, so a second one of the same type on an object cannot
    // be reached by name.
    for (const auto& c : object.components())
      if (ComponentTypes::NameOf(*c) == typeName) return c.get();
    return nullptr;
  }

 private:
  // Fields waiting for the second pass. Both pointers are borrowed: the JSON they point into must
  // stay alive and in place until ReadFields has run, and so must the component.
  struct Pending {
    Component* component;
    const json* fields;
    std::string path;
    std::string type;
    std::string source;  // the base prefab that set the fields, if any
  };

  static std::string Quote(const std::string& path) {
    return "object \"" + (path.empty() ? std::string("(root)") : path) + "\"";
  }

  // Runs one key's setter and turns what it throws into a Fault that names the object and the key,
  // so the setters need no error handling of their own.
  template <typename Apply>
  static void Try(const std::string& path, const char* key, Apply apply) {
    try {
      apply();
    } catch (const json::exception& e) {
      throw Fault{Quote(path) + ", \"" + key + "\"", e.what()};
    } catch (const std::exception& e) {
      throw Fault{Quote(path) + ", \"" + key + "\"", e.what()};
    }
  }

  void AddComponent(GameObject& object, const json& entry, const std::string& path) {
    if (!entry.is_object() || !entry.contains("type") || !entry.at("type").is_string())
      throw Fault{Quote(path), "a component needs a \"type\""};
    const std::string type = entry.at("type").get<std::string>();
    for (const auto& [key, value] : entry.items())
      if (key != "type" && key != "fields" && key != "enabled")
        throw Fault{Quote(path) + ", component " + type, "unknown key \"" + key + "\""};
    std::unique_ptr<Component> component = ComponentTypes::Create(type);
    if (!component) throw Fault{Quote(path), "unknown component type \"" + type + "\""};
    // Ownership moves to the object, so the returned pointer is what the rest of this method works
    // with.
    Component* added = object.AddComponent(std::move(component));
    if (entry.contains("enabled")) {
      if (!entry.at("enabled").is_boolean())
        throw Fault{Quote(path) + ", component " + type, "\"enabled\" must be true or false"};
      added->SetEnabled(entry.at("enabled").get<bool>());
    }
    // Only queued, because a field may name an object that is created later in the data.
    if (entry.contains("fields")) Queue(*added, entry.at("fields"), path, type);
  }

  void Queue(Component& component, const json& fields, const std::string& path,
             const std::string& type) {
    if (!fields.is_object())
      throw Fault{Quote(path) + ", component " + type, "\"fields\" must be an object"};
    m_pending.push_back({&component, &fields, path, type, m_source});
  }

  void AddChild(GameObject& parent, const json& entry, const std::string& parentPath) {
    if (!entry.is_object()) throw Fault{Quote(parentPath), "a child must be a JSON object"};
    GameObject* child = nullptr;
    std::string name;
    if (entry.contains("prefab")) {
      if (!entry.at("prefab").is_string())
        throw Fault{Quote(parentPath), "\"prefab\" must be a prefab name"};
      const std::string prefab = entry.at("prefab").get<std::string>();
      GameObject* original = nullptr;
      try {
        // Load returns the nested prefab with its fields already read, so the copy starts with
        // finished values and only this entry's own fields and overrides join the queue.
        original = Prefabs::Load(prefab);
      } catch (const AssetError& e) {
        throw Fault{Quote(parentPath) + ", prefab \"" + prefab + "\"", e.what()};
      }
      child = Engine::Current().InstantiateInTemplate(*original, parent);
      // Without a name of its own, the child is called after the prefab, and later paths must use
      // that name.
      name = entry.value("name", original->name());
    } else {
      if (!entry.contains("name") || !entry.at("name").is_string())
        throw Fault{Quote(parentPath), "a child needs a \"name\""};
      name = entry.at("name").get<std::string>();
      child = GameObject::Create(name, &parent);
    }
    child->SetName(name);
    Fill(*child, entry, Join(parentPath, name));
  }

  // Children added below objects of a prefab instance (the contents of a window's body).
  void AddChildrenBelow(GameObject& instance, const json& additions, const std::string& path) {
    if (!additions.is_object())
      throw Fault{Quote(path), "\"childrenOf\" maps paths to lists of children"};
    for (const auto& [below, children] : additions.items()) {
      // Paths here are relative to the instance, while targetPath adds the way down to it for
      // error messages. For an instance at "Window", the key "Body" looks up "Body" and reports
      // "Window/Body".
      GameObject* target = below.empty() ? &instance : instance.FindChild(below);
      const std::string targetPath = Join(path, below);
      if (!target) throw Fault{Quote(targetPath), "the prefab has no such object"};
      if (!children.is_array()) throw Fault{Quote(targetPath), "children come as a list"};
      for (const json& child : children) AddChild(*target, child, targetPath);
    }
  }

  void QueueOverrides(GameObject& instance, const json& overrides, const std::string& path) {
    if (!overrides.is_object())
      throw Fault{Quote(path), "\"overrides\" maps paths to components and fields"};
    for (const auto& [below, components] : overrides.items()) {
      GameObject* target = below.empty() ? &instance : instance.FindChild(below);
      const std::string targetPath = Join(path, below);
      if (!target) throw Fault{Quote(targetPath), "the prefab has no such object"};
      if (!components.is_object())
        throw Fault{Quote(targetPath), "an override maps component types to fields"};
      // One override may mix placement keys and component types. The placement keys are gathered
      // here and applied at once by Fill; the component fields wait in the queue, which points
      // into the caller's JSON and not into this local object.
      json objectKeys = json::object();
      for (const auto& [type, fields] : components.items()) {
        if (IsPlacementKey(type)) {
          objectKeys[type] = fields;
          continue;
        }
        if (!ComponentTypes::Has(type))
          throw Fault{Quote(targetPath), "unknown component type \"" + type + "\""};
        Component* component = FindComponent(*target, type);
        if (!component) throw Fault{Quote(targetPath), "it has no " + type + " to override"};
        Queue(*component, fields, targetPath, type);
      }
      if (!objectKeys.empty()) Fill(*target, objectKeys, targetPath);
    }
  }

  // Keys of an object that an override may change below an instance or a variant's base.
  static bool IsPlacementKey(std::string_view key) {
    // Keep this to keys that Fill applies on the spot. They reach it in a temporary object, so
    // letting "components" through would leave queued fields pointing at JSON that is gone by the
    // time ReadFields runs.
    return key == "tag" || key == "layer" || key == "active" || key == "position" ||
           key == "rotation" || key == "scale";
  }

  // "/Root/Child": below a root of the scene listed earlier.
  GameObject* SceneObject(const std::string& path) const {
    if (!m_inScene) throw FieldError("a prefab cannot name scene objects (\"" + path + "\")");
    // The search starts after the leading slash. For "/Root/Child/Leaf", end is 5, the root name
    // takes the 4 characters "Root", and "Child/Leaf" goes to FindChild. Without a second slash
    // the whole rest is the root name.
    const size_t end = path.find('/', 1);
    const std::string rootName = path.substr(1, end == std::string::npos ? end : end - 1);
    GameObject* root = nullptr;
    for (GameObject* o : Engine::Current().objects())
      if (!o->parent() && o->name() == rootName && o != &m_root) {
        root = o;
        break;
      }
    if (root && end != std::string::npos) root = root->FindChild(path.substr(end + 1));
    if (!root) throw FieldError("no scene object at \"" + path + "\"");
    return root;
  }

  GameObject& m_root;
  bool m_inScene = false;
  std::string m_source;  // names the base prefab being filled in, for errors
  std::vector<Pending> m_pending;
  // Each document sits behind its own pointer, so when a deeper base makes the list grow, the JSON
  // that queued fields point to does not move.
  std::vector<std::unique_ptr<json>> m_bases;  // the base prefabs' data of a variant
};

// Names objects by their path below the root being written.
class PathsBelow : public FieldWriteContext {
 public:
  explicit PathsBelow(const GameObject& root) : m_root(root) {}
  json NameOf(const GameObject& object) const override {
    std::string path;
    const GameObject* o = &object;
    // Climbs from the object to the root and puts each name in front: "Title" first, then
    // "Body/Title". The root itself gives the empty path, which ResolveObject reads back as the
    // root. Running out of parents means that the object lies outside this tree.
    for (; o && o != &m_root; o = o->parent())
      path = path.empty() ? o->name() : o->name() + "/" + path;
    if (o == &m_root) return path;
    if (object.isTemplate() && !object.parent()) return {{"prefab", object.name()}};
    return nullptr;  // a scene object: data cannot name it
  }
  std::string TypeNameOf(const Component& component) const override {
    return ComponentTypes::NameOf(component);
  }

 private:
  const GameObject& m_root;
};

// Euler angles when they give back the very same rotation (rounded, as a person would write
// them), else the quaternion.
json RotationOf(const Quat& q) {
  Vec3 angles = EulerAngles(q);
  for (int i = 0; i < 3; ++i) {
    float& a = angles[i];
    a = std::round(a * 1000.0f) / 1000.0f;
    // Brings angles above 180 below zero, so 270 is written as -90, and 359.9999, which the line
    // above rounds to 360, as 0.
    if (a > 180.0f) a -= 360.0f;
  }
  const Quat back = glm::normalize(Euler(angles));  // as the transform stores it
  // The comparison is exact, so rounding never changes a stored rotation: if a single component
  // differs after the round trip, the four numbers are written instead.
  if (back == q) return angles;
  return {ShortestDecimal(q.x), ShortestDecimal(q.y), ShortestDecimal(q.z), ShortestDecimal(q.w)};
}

// Writes only what differs from a new object, since the reader leaves alone whatever is missing.
// The root goes without a name because Build refuses one there. Instances of other prefabs are
// written out in full as plain children, with no link to their prefab.
json WriteObject(const GameObject& object, const PathsBelow& names, bool isRoot) {
  json out = json::object();
  if (!isRoot) out["name"] = object.name();
  if (GameObject::IsTagged(object.tag())) out["tag"] = object.tag();
  if (object.layer() != 0) out["layer"] = object.layer();
  if (!object.activeSelf()) out["active"] = false;
  const Transform& t = object.transform();
  if (t.localPosition() != Vec3(0.0f)) out["position"] = t.localPosition();
  if (t.localRotation() != Quat(1, 0, 0, 0)) out["rotation"] = RotationOf(t.localRotation());
  if (t.localScale() != Vec3(1.0f)) out["scale"] = t.localScale();
  json components = json::array();
  for (const auto& c : object.components()) {
    const std::string type = ComponentTypes::NameOf(*c);
    json entry = {{"type", type}};
    if (!c->enabled()) entry["enabled"] = false;
    json fields = c->Fields().Write(*c, names);
    // A new component of the same type supplies the defaults, written through the same names so
    // that the two compare like for like. If none can be created, all fields stay in the output.
    if (const auto fresh = ComponentTypes::Create(type)) {
      const json defaults = fresh->Fields().Write(*fresh, names);
      for (auto it = defaults.begin(); it != defaults.end(); ++it)
        if (fields.contains(it.key()) && fields[it.key()] == it.value()) fields.erase(it.key());
    }
    if (!fields.empty()) entry["fields"] = fields;
    // Added even when no fields are left, since the type alone tells the reader to create the
    // component.
    components.push_back(entry);
  }
  if (!components.empty()) out["components"] = components;
  json children = json::array();
  for (const auto& child : object.children()) children.push_back(WriteObject(*child, names, false));
  if (!children.empty()) out["children"] = children;
  return out;
}

}  // namespace

json Prefabs::Write(const GameObject& root) {
  const PathsBelow names(root);
  return WriteObject(root, names, true);
}

namespace {
// One root of a scene: built asleep, filled, then woken.
void BuildSceneRoot(const json& entry) {
  GameObject* root = nullptr;
  bool active = true;
  std::string name;
  if (entry.contains("prefab")) {
    if (!entry.at("prefab").is_string()) throw Fault{"a root", "\"prefab\" must be a prefab name"};
    GameObject* original = nullptr;
    try {
      original = Prefabs::Load(entry.at("prefab").get<std::string>());
    } catch (const AssetError& e) {
      throw Fault{"prefab \"" + entry.at("prefab").get<std::string>() + "\"", e.what()};
    }
    // The copy starts asleep: its overrides are set before it wakes.
    active = original->activeSelf();
    // The template is put to sleep just for the copy and then gets its own state back. That state
    // also becomes the root's, unless the entry sets "active".
    original->SetActive(false);
    root = Engine::Current().Instantiate(*original);
    original->SetActive(active);
    name = entry.value("name", original->name());
    root->SetName(name);
  } else {
    if (!entry.contains("name") || !entry.at("name").is_string())
      throw Fault{"a root", "an object needs a \"name\""};
    name = entry.at("name").get<std::string>();
    root = GameObject::Create(name);
    root->SetActive(false);
  }
  if (entry.contains("active")) {
    if (!entry.at("active").is_boolean())
      throw Fault{"object \"" + name + "\", \"active\"", "must be true or false"};
    active = entry.at("active").get<bool>();
  }
  try {
    Builder builder(*root, true);
    builder.Fill(*root, entry, "", false);
    builder.ReadFields();
  } catch (Fault& fault) {
    // Removes the half-filled root before the error travels on.
    Engine::Current().Destroy(root);
    fault.where = "root \"" + name + "\": " + fault.where;
    throw;
  }
  // Waking comes last, when the children, overrides and fields are all in place.
  root->SetActive(active);
}
}  // namespace

void Prefabs::BuildScene(const nlohmann::json& objects, const std::string& file,
                         const CodeParts& parts) {
  try {
    if (!objects.is_array()) throw Fault{"\"objects\"", "must be a list"};
    // Entries are handled one at a time and in order, so a "/Root" reference finds only what
    // earlier entries have made.
    for (const json& entry : objects) {
      if (!entry.is_object()) throw Fault{"\"objects\"", "an entry must be a JSON object"};
      if (entry.contains("code")) {
        const std::string part =
            entry.at("code").is_string() ? entry.at("code").get<std::string>() : "";
        auto it = parts.find(part);
        if (it == parts.end())
          throw Fault{"code part \"" + part + "\"", "the scene has no such part"};
        // A code part runs at its place in the list: it can rely on the roots above it, and the
        // roots below can refer to what it creates.
        it->second();
        continue;
      }
      BuildSceneRoot(entry);
    }
  } catch (const Fault& fault) {
    throw AssetError("scene " + file + ": " + fault.where + ": " + fault.what);
  }
}

GameObject* Prefabs::Load(const std::string& name) {
  const std::string path = "Prefabs/" + name;
  // This check comes before the template look-up because Build creates the template before filling
  // it, and the look-up could otherwise hand out one that is half built.
  if (Loading().contains(name))
    throw AssetError("prefab " + Assets::FileOf(path).string() + ": it contains itself");
  if (GameObject* existing = Engine::Current().FindTemplate(name)) return existing;
  return Build(name, Assets::ReadJson(path), Assets::FileOf(path).string());
}

GameObject* Prefabs::Build(const std::string& name, const nlohmann::json& data,
                           const std::string& file) {
  // Thrown before the try block, so the name stays in the set for the outer build that entered it.
  if (!Loading().insert(name).second) throw AssetError("prefab " + file + ": it contains itself");
  Engine& engine = Engine::Current();
  GameObject* root = engine.CreateTemplate(name);
  try {
    if (data.is_object() && data.contains("name"))
      throw Fault{"object \"(root)\"", "the root is named after the prefab"};
    Builder builder(*root);
    builder.FillRoot(*root, data);
    builder.ReadFields();
  } catch (const Fault& fault) {
    Loading().erase(name);
    // Without this, a later Load could find the broken template and return it as finished.
    engine.DestroyTemplate(root);
    throw AssetError("prefab " + file + ": " + fault.where + ": " + fault.what);
  } catch (...) {
    Loading().erase(name);
    engine.DestroyTemplate(root);
    throw;
  }
  // Erased only after the fields are read, since reading them can load further prefabs that lead
  // back to this one.
  Loading().erase(name);
  return root;
}

}  // namespace engine
