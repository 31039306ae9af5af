/*
 * Keeps a tree of owned objects in step with the engine: which objects are active, which
 * components have woken, and who owns whom. Changes to the active flag or the parent end in
 * RefreshActive, which derives the effective state from the parent's and passes it down the tree.
 * Attach does the same for one new component. A component attached outside a scene is only stored,
 * and wakes in a later RefreshActive once its object is in the scene and active.
 */
#include "platform/core/GameObject.h"

#include <algorithm>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine {

GameObject::GameObject(std::string name) : m_name(std::move(name)) {}
GameObject::~GameObject() {
  // Components go before children, and before the transform they may observe.
  m_components.clear();
  // These lists hold memory rather than components, so clearing m_components does not release
  // them; each block goes back through the function stored with it.
  for (const ComponentStorage& storage : m_parked) storage.free(storage.memory);
  for (const auto& [index, storage] : m_removedParts) storage.free(storage.memory);
  m_children.clear();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  return Engine::Current().CreateObject(std::move(name), parent);
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Error("GameObject " + m_name + ": layer must be 0 to 31, got " + std::to_string(layer));
    return;
  }
  m_layer = layer;
}

void GameObject::SetActive(bool active) {
  if (m_activeSelf == active) return;
  m_activeSelf = active;
  // A root has no parent to switch it off, so it counts as having an active one.
  RefreshActive(m_parent ? m_parent->m_activeInHierarchy : true);
}

void GameObject::SetTag(std::string tag) {
  if (tag == m_tag) return;
  // Retag needs the old tag as well, since m_tag already holds the new one by then.
  std::string oldTag = std::exchange(m_tag, std::move(tag));
  if (m_inScene) Engine::Current().Retag(this, oldTag);
}

void GameObject::RefreshActive(bool parentActive) {
  const bool now = m_inScene && m_activeSelf && parentActive;
  if (now != m_activeInHierarchy) {
    m_activeInHierarchy = now;
    // Every component sees the new state before the first callback runs.
    for (const auto& c : m_components) c->m_activeAndEnabled = now && c->m_enabled;
    Engine& engine = Engine::Current();
    // Index loops: a callback may add components to this object.
    for (size_t i = 0; i < m_components.size(); ++i) {
      Component& c = *m_components[i];
      if (now) {
        // Awake runs once per component, on its first activation, even if the component is
        // disabled; only Activate depends on m_enabled.
        if (!c.m_awoken) {
          c.m_awoken = true;
          c.Awake();
        }
        // Awake may have disabled the component or switched the object off, so both flags are read
        // again.
        if (c.m_enabled && m_activeInHierarchy) engine.Activate(c);
      } else {
        engine.Deactivate(c);
        engine.StopRoutines(c);
      }
    }
  }
  for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->RefreshActive(m_activeInHierarchy);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  Attach(std::move(component));
  return raw;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->m_gameObject = this;
  c->m_callbacks = c->FrameCallbacks();
  // Set before Awake, so that the callback already sees the right state.
  c->m_activeAndEnabled = c->m_enabled && m_activeInHierarchy;
  m_components.push_back(std::move(component));
  if (!m_inScene) return;
  Engine& engine = Engine::Current();
  engine.Register(c);
  if (m_activeInHierarchy) {
    c->m_awoken = true;
    c->Awake();
    if (c->m_enabled && m_activeInHierarchy) engine.Activate(*c);
  }
}

GameObject* GameObject::FindChild(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (const auto& child : m_children) {
    if (child->m_name != head) continue;
    if (slash == std::string_view::npos) return child.get();
    // A failed descent does not end the search: for "A/B" with two children named A, the second is
    // tried when the first has no B.
    if (GameObject* found = child->FindChild(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

GameObject* GameObject::root() {
  GameObject* o = this;
  while (o->m_parent) o = o->m_parent;
  return o;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  if (parent == m_parent) return;
  if (parent && parent->m_isTemplate != m_isTemplate) {
    Log::Error("GameObject " + m_name + ": cannot move between a template and a scene");
    return;
  }
  // The walk starts at the new parent itself, so making an object its own parent is refused too.
  for (GameObject* p = parent; p; p = p->m_parent)
    if (p == this) {
      Log::Error("GameObject " + m_name + ": cannot become a child of its own descendant");
      return;
    }
  // The world pose must be read while the old parent is still linked.
  const Vec3 worldPos = m_transform.position();
  const Quat worldRot = m_transform.rotation();
  Engine& engine = Engine::Current();
  m_transform.LeavingParent();
  // Ownership passes through `self`: out of the old list here, into the new parent's children or
  // the roots below.
  std::unique_ptr<GameObject> self = engine.DetachObject(this);
  m_parent = parent;
  if (parent) {
    parent->m_children.push_back(std::move(self));
  } else {
    engine.AdoptRoot(std::move(self));
  }
  m_transform.JoinedParent();
  if (worldPositionStays) {
    m_transform.SetPositionAndRotation(worldPos, worldRot);
  } else {
    m_transform.ParentChanged();
  }
  RefreshActive(parent ? parent->m_activeInHierarchy : true);
}

void GameObject::SendMessage(std::string_view name, const std::any& argument) {
  for (size_t i = 0; i < m_components.size(); ++i) m_components[i]->OnMessage(name, argument);
}

void GameObject::SetAsLastSibling() {
  auto& siblings = m_parent
                       ? m_parent->m_children
                       : (m_isTemplate ? Engine::Current().m_templates : Engine::Current().m_roots);
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [this](const std::unique_ptr<GameObject>& o) { return o.get() == this; });
  // Moves one entry to the end and keeps the others in order: B in [A, B, C, D] gives [A, C, D,
  // B].
  if (it != siblings.end()) std::rotate(it, it + 1, siblings.end());
}

}  // namespace engine
