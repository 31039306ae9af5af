/*
 * Drives the scene frame by frame and owns the object trees, the templates they are copied from
 * and the pools of removed copies kept for reuse. An object belongs to its parent's child list or
 * to a root list, while flat lists of raw pointers, ordered by growing serials, serve searches and
 * callbacks. Changes are put off to set points: Destroy marks, and RemoveMarked later runs the
 * callbacks, clears the lists and frees or parks the objects. New components likewise wait for
 * JoinPending, and a scene asked for with LoadScene is built at the end of the frame.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <typeinfo>

#include "platform/core/FieldTable.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/input/Input.h"

namespace engine {

namespace {
// The constructor sets this and the destructor clears it after the scene and the modules are gone,
// so callbacks run during teardown can still call Current.
Engine* g_current = nullptr;

// Built on first use, so scenes can be registered before main, whatever the order in which source
// files are initialised.
std::map<std::string, SceneBuilder, std::less<>>& SceneRegistry() {
  static std::map<std::string, SceneBuilder, std::less<>> scenes;
  return scenes;
}

const ProcessState::Reset kResetTime([] { Time::Reset(); });
const ProcessState::Reset kResetInput([] { Input::state() = InputState{}; });
const ProcessState::Reset kResetScenes([] { SceneRegistry().clear(); });

// What stays keeps its order, so pending components still join and start in the order they were
// queued.
template <typename T, typename Pred>
void EraseIf(std::vector<T>& v, Pred pred) {
  v.erase(std::remove_if(v.begin(), v.end(), pred), v.end());
}

// Takes the entries of `gone` that `belongs` accepts out of `list`, keeping the order of the
// rest; both are sorted by `key`. Each is found by a binary search, so the entries that stay are
// moved but never looked into: what a removal costs hardly grows with the length of the list.
template <typename T, typename Key, typename Belongs>
void EraseSorted(std::vector<T*>& list, const std::vector<T*>& gone, Key key, Belongs belongs) {
  auto from = list.begin();   // the next entry that stays
  auto write = list.begin();  // where it goes
  bool removed = false;
  for (T* item : gone) {
    if (!belongs(*item)) continue;
    // The search begins after the last entry taken out, so an item met twice lands on a later one
    // and fails the pointer check. With keys 1 to 5 and 2 and 4 going, the first find sets write
    // to the place of 2, the second moves 3 there, and the last move puts 5 behind it, leaving 1,
    // 3, 5.
    const auto at = std::lower_bound(from, list.end(), key(*item),
                                     [&key](const T* o, auto k) { return key(*o) < k; });
    if (at == list.end() || *at != item) continue;  // not listed (or met twice)
    write = removed ? std::move(from, at, write) : at;
    removed = true;
    from = at + 1;
  }
  if (removed) list.erase(std::move(from, list.end(), write), list.end());
}
}  // namespace

Engine::Engine() {
  assert(!g_current && "only one engine at a time");
  g_current = this;
}

Engine::~Engine() {
  // Tear the scene down with the usual callbacks, so subscribers let go of their events.
  for (auto& root : m_roots) MarkForRemoval(root.get());
  // Runs while the modules and templates still exist, so the callbacks can use them.
  RemoveMarked();
  for (RunningRoutine& r : m_routines) r.handle.destroy();
  m_routines.clear();
  // Emptied after RemoveMarked, which may have just parked copies here, and before the templates,
  // to whose roots the pools hold raw pointers.
  m_pools.clear();
  m_templates.clear();
  // Modules last, newest first: later modules may rely on earlier ones. What was found is
  // forgotten before each goes, so that none is found once gone.
  while (!m_modules.empty()) {
    m_modulesFound.clear();
    m_modules.pop_back();
  }
  g_current = nullptr;
  ProcessState::ResetAll();
}

Engine& Engine::Current() {
  assert(g_current && "no engine");
  return *g_current;
}
bool Engine::HasCurrent() { return g_current != nullptr; }

void Engine::RemoveFixedStepSystem(FixedStepSystem* system) {
  EraseIf(m_fixedSystems, [system](FixedStepSystem* s) { return s == system; });
}

// ---------------------------------------------------------------------------------- the frame

void Engine::Frame(float realDt) {
  // Raised before anything runs, because ResumeRoutines passes over a wait that began in the
  // present frame. A routine that suspends during Update is therefore resumed in the next frame at
  // the earliest.
  ++Time::frameCount;

  // 1. Input.
  InputState& input = Input::state();
  input.BeginFrame();
  if (m_input) m_input->Fill(input, realDt);

  // 2. Time.
  Time::unscaledDeltaTime = realDt;
  Time::unscaledTime += realDt;
  // The clamp limits what one long frame adds to game time, while unscaled time takes all of
  // realDt. With a maximum of 0.1 and a scale of 0.5, a frame of 0.4 seconds moves game time by
  // 0.05 and unscaled time by 0.4.
  Time::deltaTime = std::min(realDt, Time::maximumDeltaTime) * Time::timeScale;
  Time::time += Time::deltaTime;

  // 3. Physics steps.
  RunFixedSteps();

  // 4. Start.
  StartPending();

  // 5. Update.
  JoinPending();
  // A component created by one of these calls waits in m_joining, and one first enabled here has
  // not had its Start. Both are left out for the rest of this frame, LateUpdate included, and take
  // part from the next one.
  for (size_t i = 0; i < m_updaters.size(); ++i) {
    Component* c = m_updaters[i];
    if (c->m_started && c->isActiveAndEnabled()) c->Update();
  }

  // 6. Routines.
  ResumeRoutines();

  // 7. LateUpdate.
  for (size_t i = 0; i < m_lateUpdaters.size(); ++i) {
    Component* c = m_lateUpdaters[i];
    if (c->m_started && c->isActiveAndEnabled()) c->LateUpdate();
  }

  // 8. Draw.
  if (m_backend) m_backend->Draw();

  // 9. End of frame.
  EndOfFrame();
}

void Engine::RunFixedSteps() {
  const float step = Time::fixedDeltaTime;
  // With a step of zero or less the accumulator would never shrink, and the loop below would not
  // end.
  if (step <= 0.0f) return;
  m_fixedAccumulator += Time::deltaTime;
  // Kept because each step shows its own length as Time::deltaTime; the frame's value is put back
  // for Update and the rest.
  const float frameDelta = Time::deltaTime;
  // A small tolerance so that steps summing to a whole frame are not lost to rounding.
  while (m_fixedAccumulator + 1e-7 >= step) {
    m_fixedAccumulator -= step;
    Time::fixedTime += step;
    Time::inFixedStep = true;
    Time::deltaTime = step;
    for (size_t i = 0; i < m_fixedUpdaters.size(); ++i) {
      Component* c = m_fixedUpdaters[i];
      if (c->m_started && c->isActiveAndEnabled()) c->FixedUpdate();
    }
    for (FixedStepSystem* system : m_fixedSystems) system->Step(step);
    Time::inFixedStep = false;
    Time::deltaTime = frameDelta;
  }
  // The tolerance can let a step run a hair early, which leaves a tiny negative rest; it is
  // dropped here.
  if (m_fixedAccumulator < 0.0) m_fixedAccumulator = 0.0;
}

void Engine::StartPending() {
  // Index loop: a Start may enable or create components that start in this same pass.
  for (size_t i = 0; i < m_startQueue.size(); ++i) {
    Component* c = m_startQueue[i];
    // A component that is inactive when its turn comes stays in the queue with m_startQueued set,
    // so it starts in the first pass that finds it active and is not queued twice.
    if (c->m_started || !c->isActiveAndEnabled()) continue;
    c->m_started = true;
    c->Start();
  }
  // Erased after the pass, since the loop above goes by index and removing entries there would
  // make it skip some.
  EraseIf(m_startQueue, [](Component* c) {
    if (!c->m_started) return false;
    c->m_startQueued = false;
    return true;
  });
}

void Engine::JoinPending() {
  if (m_joining.empty()) return;
  for (Component* c : m_joining) {
    // Serials only grow, so the three lists below stay sorted by them, as EraseSorted requires. A
    // serial of 0 is read in RemoveMarked as not joined yet.
    c->m_joinSerial = m_nextJoinSerial++;
    // RemoveMarked uses the same bits to decide which lists to search, so they must not change
    // once the component has joined, or a deleted component could stay listed.
    const unsigned callbacks = c->m_callbacks;
    if (callbacks & Component::kUpdate) m_updaters.push_back(c);
    if (callbacks & Component::kLateUpdate) m_lateUpdaters.push_back(c);
    if (callbacks & Component::kFixedUpdate) m_fixedUpdaters.push_back(c);
  }
  m_joining.clear();
}

void Engine::EndOfFrame() {
  // Only the removals that are due look their objects up (one whose object went meanwhile is
  // dropped then), so a crowd of effects waiting to go costs little.
  const auto due = [](const DelayedRemoval& d) { return Time::time >= d.due; };
  if (std::any_of(m_delayed.begin(), m_delayed.end(), due)) {
    // Marking runs no callbacks, so the entries that are due here are exactly those the erase
    // below takes out.
    for (DelayedRemoval& d : m_delayed)
      if (due(d))
        if (GameObject* o = d.object.Get()) MarkForRemoval(o);
    EraseIf(m_delayed, due);
  }
  RemoveMarked();
  if (m_structureDirty) {
    // A routine may stop itself, and a coroutine's frame must not be destroyed while it runs.
    // StopRoutine, StopRoutines and Resume therefore only set flags, and the frames are freed
    // here, after the frame's routines have been resumed.
    EraseIf(m_routines, [](RunningRoutine& r) {
      if (!r.stopped) return false;
      r.handle.destroy();
      return true;
    });
    m_structureDirty = false;
  }
  JoinPending();
  if (m_sceneRequested) {
    // Cleared before the scene is built, so that a LoadScene made by the builder itself is kept
    // and acted on at the end of the next frame.
    m_sceneRequested = false;
    ReplaceScene(m_pendingScene);
  }
}

// ------------------------------------------------------------------------------------ objects

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
  std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
  GameObject* object = owned.get();
  if (parent) {
    object->m_parent = parent;
    // A child takes on its parent's template state. Template objects are not registered, so
    // searches by name or tag don't find them.
    object->m_isTemplate = parent->m_isTemplate;
    parent->m_children.push_back(std::move(owned));
  } else {
    m_roots.push_back(std::move(owned));
  }
  if (!object->m_isTemplate) Register(object);
  object->RefreshActive(parent ? parent->m_activeInHierarchy : true);
  return object;
}

GameObject* Engine::CreateTemplate(std::string name) {
  std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
  owned->m_isTemplate = true;
  m_templates.push_back(std::move(owned));
  return m_templates.back().get();
}

GameObject* Engine::FindTemplate(std::string_view name) const {
  for (const auto& t : m_templates)
    if (t->name() == name) return t.get();
  return nullptr;
}

void Engine::Register(GameObject* object) {
  object->m_inScene = true;
  // Growing serials keep m_objects and the tag lists in creation order by plain appending. A copy
  // taken from a pool passes through here too and gets a new serial, so it counts as the youngest
  // object.
  object->m_sceneSerial = m_nextSceneSerial++;
  m_objects.push_back(object);
  if (GameObject::IsTagged(object->tag())) {
    m_tagged.push_back(object);
    TagListOf(object->tag()).push_back(object);
  }
}

// Expects the object to carry its new tag already, with the old one passed in. It moves from the
// old tag's list to the new one's, while m_tagged changes only when the object goes from untagged
// to tagged or back.
void Engine::Retag(GameObject* object, std::string_view oldTag) {
  // Kept in creation order, as the searches over every object would find them.
  const auto insertInOrder = [object](std::vector<GameObject*>& list) {
    // In a list with serials 3, 8 and 12, an object with serial 5 goes in before the 8.
    const auto at = std::lower_bound(
        list.begin(), list.end(), object->m_sceneSerial,
        [](const GameObject* o, uint64_t serial) { return o->m_sceneSerial < serial; });
    list.insert(at, object);
  };
  const bool wasTagged = GameObject::IsTagged(oldTag);
  const bool tagged = GameObject::IsTagged(object->tag());
  if (wasTagged) std::erase(TagListOf(oldTag), object);
  if (tagged) insertInOrder(TagListOf(object->tag()));
  if (wasTagged && !tagged) std::erase(m_tagged, object);
  if (!wasTagged && tagged) insertInOrder(m_tagged);
}

std::vector<GameObject*>& Engine::TagListOf(std::string_view tag) {
  for (TagIndex& index : m_byTag)
    if (index.tag == tag) return index.objects;
  // A tag not met before gets an empty list. Removing its last object leaves the list in place for
  // the next one with that tag.
  m_byTag.push_back({std::string(tag), {}});
  return m_byTag.back().objects;
}

const std::vector<GameObject*>& Engine::ObjectsTagged(std::string_view tag) const {
  // One shared empty list lets an unknown tag return a reference without adding an entry, which
  // this const search could not do.
  static const std::vector<GameObject*> kNone;
  for (const TagIndex& index : m_byTag)
    if (index.tag == tag) return index.objects;
  return kNone;
}

void Engine::Register(Component* component) { m_joining.push_back(component); }

void Engine::Activate(Component& c) {
  // The flag makes the callbacks pair up: however often this is called, OnEnable runs once until
  // Deactivate has run. It is set before the callback, so a nested call returns at once.
  if (c.m_enabledCalled) return;
  c.m_enabledCalled = true;
  if (!c.m_started && !c.m_startQueued) {
    c.m_startQueued = true;
    m_startQueue.push_back(&c);
  }
  c.OnEnable();
}

void Engine::Deactivate(Component& c) {
  if (!c.m_enabledCalled) return;
  c.m_enabledCalled = false;
  c.OnDisable();
  // Released after OnDisable has returned, so that callback still finds everything as it was while
  // the component was enabled.
  c.m_whileEnabled.Release();
}

std::vector<std::unique_ptr<GameObject>>& Engine::SiblingsOf(const GameObject& object) {
  // An object without a parent is owned by one of two root lists, chosen by its template state.
  return object.m_parent ? object.m_parent->m_children
                         : (object.m_isTemplate ? m_templates : m_roots);
}

// Hands ownership to the caller: letting the result go deletes the object and its children, and
// AdoptRoot can take it back as a root. Null means the object was not in the list where it
// belongs.
std::unique_ptr<GameObject> Engine::DetachObject(GameObject* object) {
  auto& siblings = SiblingsOf(*object);
  for (auto it = siblings.begin(); it != siblings.end(); ++it) {
    if (it->get() != object) continue;
    std::unique_ptr<GameObject> owned = std::move(*it);
    siblings.erase(it);
    object->m_parent = nullptr;
    return owned;
  }
  return nullptr;
}

void Engine::AdoptRoot(std::unique_ptr<GameObject> object) {
  (object->m_isTemplate ? m_templates : m_roots).push_back(std::move(object));
}

// Builds the tree from the top down, noting each original with its copy in remap and each new
// object in created. References are left for the callers to remap once the whole tree exists,
// because a component may refer to a child that is copied after it.
GameObject* Engine::Copy(const GameObject& original, GameObject* parent, RefRemap& remap,
                         std::vector<GameObject*>& created) {
  std::unique_ptr<GameObject> owned(new GameObject(original.m_name));
  GameObject* copy = owned.get();
  copy->m_tag = original.m_tag;
  copy->m_layer = original.m_layer;
  copy->m_activeSelf = original.m_activeSelf;
  copy->m_transform.SetLocalPosition(original.m_transform.localPosition());
  copy->m_transform.SetLocalRotation(original.m_transform.localRotation());
  copy->m_transform.SetLocalScale(original.m_transform.localScale());
  copy->m_parent = parent;
  // Set from the new parent and not from the original, so copying a template without a parent
  // gives an ordinary scene object.
  copy->m_isTemplate = parent && parent->m_isTemplate;
  if (parent) {
    parent->m_children.push_back(std::move(owned));
  } else {
    m_roots.push_back(std::move(owned));
  }
  if (!copy->m_isTemplate) Register(copy);
  created.push_back(copy);
  remap.Add(&original, copy);
  for (const auto& component : original.m_components) {
    std::unique_ptr<Component> c = component->Clone();
    c->m_gameObject = copy;
    // The component's place in the original, as they are cloned in order. Pooling relies on it to
    // match parts after some have been removed in play.
    c->m_templateIndex = static_cast<uint32_t>(copy->m_components.size());
    remap.Add(component.get(), c.get());
    copy->m_components.push_back(std::move(c));
  }
  for (const auto& child : original.m_children) Copy(*child, copy, remap, created);
  return copy;
}

GameObject* Engine::Instantiate(const GameObject& original, GameObject* parent) {
  return InstantiateCopy(original, parent, nullptr);
}

GameObject* Engine::Instantiate(const GameObject& original, const Vec3& position,
                                const Quat& rotation, GameObject* parent) {
  const std::pair<Vec3, Quat> pose{position, rotation};
  return InstantiateCopy(original, parent, &pose);
}

GameObject* Engine::InstantiateCopy(const GameObject& original, GameObject* parent,
                                    const std::pair<Vec3, Quat>* worldPose) {
  if (parent && parent->m_isTemplate) {
    Log::Error("Instantiate: the parent of a copy must be a scene object");
    return nullptr;
  }
  // The kept lists serve the outermost copy; one made while it is under way has its own.
  RefRemap ownRemap;
  std::vector<GameObject*> ownCreated;
  // If cloning a component leads to another Instantiate, m_copying is already true and the inner
  // call works with local lists. Clearing the kept ones there would lose the outer copy's map and
  // its list of new objects.
  const bool nested = m_copying;
  RefRemap& remap = nested ? ownRemap : m_copyRemap;
  std::vector<GameObject*>& created = nested ? ownCreated : m_copyCreated;
  remap.Clear();
  created.clear();
  m_copying = true;
  GameObject* copy = TakeFromPool(original, parent, remap, created);
  if (!copy) copy = Copy(original, parent, remap, created);
  // Only the top of the copy remembers its template; Park reads this to find the pool, and
  // InPooledCopy climbs up to it.
  if (original.m_pooled) copy->m_poolTemplate = const_cast<GameObject*>(&original);
  // Placed once the parent is linked, so a world pose comes out right under it, and before any
  // callback, so those see the final position.
  if (worldPose) copy->m_transform.SetPositionAndRotation(worldPose->first, worldPose->second);
  // Every component is copied before any reference is remapped or any callback runs.
  for (GameObject* o : created)
    for (auto& c : o->m_components) {
      c->Fields().RemapAll(*c, remap);
      Register(c.get());
    }
  // Restored before RefreshActive, because the kept lists are no longer read from here on.
  // Instantiate calls made by its callbacks can then use them again.
  m_copying = nested;
  copy->RefreshActive(parent ? parent->m_activeInHierarchy : true);
  return copy;
}

GameObject* Engine::InstantiateInTemplate(const GameObject& original, GameObject& templateParent) {
  if (!templateParent.m_isTemplate) {
    Log::Error("InstantiateInTemplate: the parent must be a template object");
    return nullptr;
  }
  RefRemap remap;
  std::vector<GameObject*> created;
  // Uses lists of its own, so a copy under way keeps its map. Components are remapped but neither
  // registered nor refreshed, so nothing here queues them for Start or Update.
  GameObject* copy = Copy(original, &templateParent, remap, created);
  for (GameObject* o : created)
    for (auto& c : o->m_components) c->Fields().RemapAll(*c, remap);
  return copy;
}

void Engine::DestroyTemplate(GameObject* root) {
  if (!root || !root->m_isTemplate || root->m_parent) return;
  // The pool is looked up by the template's address, so it goes while the template still exists.
  DropPool(*root);
  // The returned owner is dropped at once, which deletes the template and everything below it.
  DetachObject(root);
}

// -------------------------------------------------------------------------------------- pools

void Engine::SetPooled(GameObject& templateRoot, bool pooled) {
  if (!templateRoot.m_isTemplate || templateRoot.m_parent) {
    Log::Error("SetPooled: only a template root can be pooled (" + templateRoot.name() + ")");
    return;
  }
  // Copies in the scene are left alone either way. Once pooling is off Park refuses them, so they
  // are deleted when removed. Switching it on twice keeps the copies already in the pool.
  templateRoot.m_pooled = pooled;
  if (!pooled) {
    DropPool(templateRoot);
  } else if (!PoolOf(templateRoot)) {
    m_pools.push_back({&templateRoot, {}});
  }
}

void Engine::Prewarm(const GameObject& templateRoot, size_t count) {
  Pool* pool = PoolOf(templateRoot);
  if (!pool) {
    Log::Error("Prewarm: " + templateRoot.name() + " is not a pooled template");
    return;
  }
  // The count is the total to reach, not a number to add: with 3 kept and a count of 5, two are
  // made, and with 6 kept nothing happens.
  pool->kept.reserve(count);
  while (pool->kept.size() < count) pool->kept.push_back(NewKeptTree(templateRoot));
}

size_t Engine::KeptCopies(const GameObject& templateRoot) const {
  const Pool* pool = PoolOf(templateRoot);
  return pool ? pool->kept.size() : 0;
}

Engine::Pool* Engine::PoolOf(const GameObject& original) {
  for (Pool& pool : m_pools)
    if (pool.original == &original) return &pool;
  return nullptr;
}

const Engine::Pool* Engine::PoolOf(const GameObject& original) const {
  for (const Pool& pool : m_pools)
    if (pool.original == &original) return &pool;
  return nullptr;
}

void Engine::DropPool(const GameObject& original) {
  EraseIf(m_pools, [&original](const Pool& pool) { return pool.original == &original; });
}

// Gives a tree the form ParkTree leaves behind: no live components, one storage for each template
// component in template order, and linked children. TakeFromPool can thus treat both kinds alike.
std::unique_ptr<GameObject> Engine::NewKeptTree(const GameObject& original) {
  // Only memory: constructors run when the copy is taken, as they would for a new copy.
  std::unique_ptr<GameObject> kept(new GameObject(original.m_name));
  kept->m_components.reserve(original.m_components.size());
  kept->m_parked.reserve(original.m_components.size());
  // Room too for the parts a copy drops in play (a coin its body), so that dropping one in a
  // frame allocates nothing.
  kept->m_removedParts.reserve(original.m_components.size());
  for (const auto& component : original.m_components)
    kept->m_parked.push_back(component->NewStorage());
  kept->m_children.reserve(original.m_children.size());
  for (const auto& child : original.m_children) {
    kept->m_children.push_back(NewKeptTree(*child));
    kept->m_children.back()->m_parent = kept.get();
  }
  return kept;
}

bool Engine::SameShape(const GameObject& original, const GameObject& copy) {
  // Components removed from the copy still count, by their places in the template.
  const size_t count = original.m_components.size();
  // A copy of a three-part template that lost its second part still fits, with two live parts and
  // one removed. One that gained a part has four and is refused, since the pool has no place for
  // the extra one.
  if (count != copy.m_components.size() + copy.m_removedParts.size() ||
      original.m_children.size() != copy.m_children.size())
    return false;
  auto fits = [&](uint32_t index, const std::type_info& type) {
    // ParkTree writes each storage at its index without a check of its own, so an index outside
    // the template has to be turned down here.
    if (index >= count) return false;
    const Component& part = *original.m_components[index];
    return typeid(part) == type;
  };
  for (const auto& c : copy.m_components) {
    const Component& part = *c;
    if (!fits(c->m_templateIndex, typeid(part))) return false;
  }
  for (const auto& [index, storage] : copy.m_removedParts)
    if (!fits(index, *storage.type)) return false;
  for (size_t i = 0; i < original.m_children.size(); ++i)
    if (!SameShape(*original.m_children[i], *copy.m_children[i])) return false;
  return true;
}

// CopyAt builds each component in the kept memory, so that memory must come from exactly the same
// class at the same place. Counts are compared first, which keeps the indexes below in range.
bool Engine::FitsKept(const GameObject& original, const GameObject& kept) {
  if (original.m_components.size() != kept.m_parked.size() ||
      original.m_children.size() != kept.m_children.size())
    return false;
  for (size_t i = 0; i < original.m_components.size(); ++i) {
    const Component& a = *original.m_components[i];
    if (typeid(a) != *kept.m_parked[i].type) return false;
  }
  for (size_t i = 0; i < original.m_children.size(); ++i)
    if (!FitsKept(*original.m_children[i], *kept.m_children[i])) return false;
  return true;
}

// Takes the object over only when it returns true. On false the caller still owns it, and
// RemoveMarked then deletes it with the rest.
bool Engine::Park(std::unique_ptr<GameObject>& object) {
  const GameObject* original = object->m_poolTemplate.Get();
  Pool* pool = original && original->m_pooled ? PoolOf(*original) : nullptr;
  if (!pool || !SameShape(*original, *object)) return false;
  ParkTree(*object);
  object->m_parent = nullptr;
  pool->kept.push_back(std::move(object));
  return true;
}

void Engine::ParkTree(GameObject& object) {
  // In the order deleting it would go: its components, then its children. Handles to it read
  // as missing from now on, as they would once it was gone.
  object.m_parked.assign(object.m_components.size() + object.m_removedParts.size(), {});
  for (auto& component : object.m_components) {
    // Stored by template index, as places shift when a part is removed. If part 1 of 0, 1, 2 went
    // in play, the live ones stand at places 0 and 1 but fill slots 0 and 2, and m_removedParts
    // fills slot 1.
    const uint32_t index = component->m_templateIndex;
    object.m_parked[index] = component.release()->DestroyKeepingStorage();
  }
  object.m_components.clear();
  for (const auto& [index, storage] : object.m_removedParts) object.m_parked[index] = storage;
  object.m_removedParts.clear();
  for (const auto& child : object.m_children) ParkTree(*child);
  object.Reissue();
  object.m_inScene = false;
  object.m_activeInHierarchy = false;
  object.m_poolTemplate.Reset();
}

GameObject* Engine::TakeFromPool(const GameObject& original, GameObject* parent, RefRemap& remap,
                                 std::vector<GameObject*>& created) {
  Pool* pool = original.m_pooled ? PoolOf(original) : nullptr;
  while (pool && !pool->kept.empty()) {
    std::unique_ptr<GameObject> owned = std::move(pool->kept.back());
    pool->kept.pop_back();
    if (!FitsKept(original, *owned)) continue;  // the template changed since: freed
    GameObject* copy = owned.get();
    copy->m_parent = parent;
    if (parent) {
      parent->m_children.push_back(std::move(owned));
    } else {
      m_roots.push_back(std::move(owned));
    }
    Renew(original, *copy, remap, created);
    return copy;
  }
  return nullptr;
}

void Engine::Renew(const GameObject& original, GameObject& copy, RefRemap& remap,
                   std::vector<GameObject*>& created) {
  // What Copy gives a new object, in the same order.
  copy.m_name = original.m_name;
  copy.m_tag = original.m_tag;
  copy.m_layer = original.m_layer;
  copy.m_activeSelf = original.m_activeSelf;
  copy.m_activeInHierarchy = false;
  copy.m_isTemplate = false;
  copy.m_destroyed = false;
  copy.m_dontDestroyOnLoad = false;
  // A fresh transform drops whatever the last use left behind, before the template's local pose is
  // set.
  copy.m_transform = Transform(copy);
  copy.m_transform.SetLocalPosition(original.m_transform.localPosition());
  copy.m_transform.SetLocalRotation(original.m_transform.localRotation());
  copy.m_transform.SetLocalScale(original.m_transform.localScale());
  Register(&copy);
  created.push_back(&copy);
  remap.Add(&original, &copy);
  for (size_t i = 0; i < original.m_components.size(); ++i) {
    // Makes the copy in the memory parked at the same index; FitsKept has checked that sizes and
    // classes agree.
    Component* c = original.m_components[i]->CopyAt(copy.m_parked[i]);
    c->m_gameObject = &copy;
    c->m_templateIndex = static_cast<uint32_t>(i);
    remap.Add(original.m_components[i].get(), c);
    copy.m_components.emplace_back(c);
  }
  // The new components own that memory now, so the object must not go on holding it as parked.
  copy.m_parked.clear();
  for (size_t i = 0; i < original.m_children.size(); ++i)
    Renew(*original.m_children[i], *copy.m_children[i], remap, created);
}

void Engine::Destroy(GameObject* object, double delaySeconds) {
  if (!object) return;
  if (object->m_isTemplate) {
    Log::Error("Destroy: templates are not removed (" + object->name() + ")");
    return;
  }
  if (delaySeconds > 0.0) {
    // Due in game time, so a time scale of 0 holds the removal back. With Time::time at 10 and a
    // delay of 2.5, the object is marked at the end of the first frame that reaches 12.5.
    m_delayed.push_back({object, Time::time + delaySeconds});
    return;
  }
  MarkForRemoval(object);
}

void Engine::Destroy(Component* component) {
  // The flag keeps a component from being queued twice. It stays alive, and in its object's list,
  // until RemoveMarked.
  if (!component || component->m_destroyed) return;
  component->m_destroyed = true;
  m_markedComponents.push_back(component);
}

// Marks the top alone; RemoveMarked spreads the flag to the children. An object marked before its
// parent therefore has an entry of its own, which the removal has to allow for.
void Engine::MarkForRemoval(GameObject* object) {
  if (object->m_destroyed) return;
  object->m_destroyed = true;
  m_marked.push_back(object);
}

void Engine::DontDestroyOnLoad(GameObject* object) {
  // Set on the root, because ReplaceScene looks at roots only; the whole tree then survives, not
  // just this object.
  if (object) object->root()->m_dontDestroyOnLoad = true;
}

namespace {
bool InPooledCopy(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent())
    if (o->isPooledCopy()) return true;
  return false;
}

void MarkSubtree(GameObject& o, std::vector<GameObject*>& out) {
  // Parents come before their children, and the removal callbacks run in that order.
  out.push_back(&o);
  for (const auto& child : o.children()) MarkSubtree(*child, out);
}
}  // namespace

void Engine::RemoveMarked() {
  if (m_marked.empty() && m_markedComponents.empty()) return;
  // Callbacks first; they may mark more objects, which this loop then also removes.
  std::vector<GameObject*> doomed = std::move(m_doomed);
  // The working lists are borrowed from members and handed back at the end, so their capacity is
  // reused from one removal to the next.
  doomed.clear();
  for (size_t i = 0; i < m_marked.size(); ++i) {
    const size_t first = doomed.size();
    MarkSubtree(*m_marked[i], doomed);
    // The whole subtree is flagged before any callback runs, so a callback sees all of it as
    // destroyed, and a Destroy it makes on one of these parts does nothing.
    for (size_t k = first; k < doomed.size(); ++k) {
      GameObject* o = doomed[k];
      o->m_destroyed = true;
      for (auto& c : o->m_components) c->m_destroyed = true;
    }
    for (size_t k = first; k < doomed.size(); ++k)
      for (size_t j = 0; j < doomed[k]->m_components.size(); ++j) {
        Component& c = *doomed[k]->m_components[j];
        // OnDisable comes before OnDestroy, and only if the component is still enabled. What is
        // held until destruction is let go last, after both callbacks.
        Deactivate(c);
        if (c.m_awoken) c.OnDestroy();
        c.m_untilDestroyed.Release();
      }
  }
  for (size_t i = 0; i < m_markedComponents.size(); ++i) {
    Component* c = m_markedComponents[i];
    if (c->m_gameObject->m_destroyed) continue;  // goes with its object
    Deactivate(*c);
    if (c->m_awoken) c->OnDestroy();
    c->m_untilDestroyed.Release();
  }

  // Out of the lists. The long ones (every object, every updater) are sorted by the order of
  // joining, so the removed are looked up there rather than every entry looked at.
  std::vector<Component*> listed = std::move(m_doomedListed);
  listed.clear();
  // Components still waiting in m_joining have serial 0 and are swept from there below. One
  // destroyed by itself and also with its object is listed twice, which EraseSorted tolerates.
  for (GameObject* o : doomed)
    for (const auto& c : o->m_components)
      if (c->m_joinSerial != 0) listed.push_back(c.get());
  for (Component* c : m_markedComponents)
    if (c->m_joinSerial != 0) listed.push_back(c);
  const auto joinSerial = [](const Component& c) { return c.m_joinSerial; };
  std::sort(listed.begin(), listed.end(), [](const Component* a, const Component* b) {
    return a->m_joinSerial < b->m_joinSerial;
  });
  // Skips a component that never entered the list in question, which spares a useless search.
  const auto having = [](unsigned callback) {
    return [callback](const Component& c) { return (c.m_callbacks & callback) != 0; };
  };
  EraseSorted(m_updaters, listed, joinSerial, having(Component::kUpdate));
  EraseSorted(m_lateUpdaters, listed, joinSerial, having(Component::kLateUpdate));
  EraseSorted(m_fixedUpdaters, listed, joinSerial, having(Component::kFixedUpdate));
  m_doomedListed = std::move(listed);
  auto isDoomed = [](Component* c) { return c->m_destroyed; };
  EraseIf(m_joining, isDoomed);
  EraseIf(m_startQueue, isDoomed);
  const auto sceneSerial = [](const GameObject& o) { return o.m_sceneSerial; };
  std::sort(doomed.begin(), doomed.end(), [](const GameObject* a, const GameObject* b) {
    return a->m_sceneSerial < b->m_sceneSerial;
  });
  EraseSorted(m_objects, doomed, sceneSerial, [](const GameObject&) { return true; });
  EraseSorted(m_tagged, doomed, sceneSerial,
              [](const GameObject& o) { return GameObject::IsTagged(o.m_tag); });
  for (TagIndex& index : m_byTag)
    EraseSorted(index.objects, doomed, sceneSerial,
                [&index](const GameObject& o) { return o.m_tag == index.tag; });
  // Done before anything is deleted below, because the owner is a raw pointer that is read here,
  // and a coroutine may still refer to it.
  for (RunningRoutine& r : m_routines)
    if (r.owner->m_destroyed) r.stopped = true;
  EraseIf(m_routines, [](RunningRoutine& r) {
    if (!r.stopped) return false;
    r.handle.destroy();
    return true;
  });

  for (size_t i = 0; i < m_markedComponents.size(); ++i) {
    Component* c = m_markedComponents[i];
    GameObject& object = *c->m_gameObject;
    if (object.m_destroyed) continue;
    auto& list = object.m_components;
    const auto at = std::find_if(list.begin(), list.end(),
                                 [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    if (at == list.end()) continue;
    // Moved out before the entry is erased, so the destructor runs once the object's list is whole
    // again and no longer holds the component.
    std::unique_ptr<Component> owned = std::move(*at);
    list.erase(at);
    // A copy of a pooled template keeps the memory, so that it can still go back to the pool.
    if (const uint32_t index = owned->m_templateIndex;
        index != Component::kNotCopied && InPooledCopy(object)) {
      // Filed under its template index, so SameShape can count the part as removed and ParkTree
      // can put its memory back in the right slot.
      const ComponentStorage storage = owned.release()->DestroyKeepingStorage();
      object.m_removedParts.emplace_back(index, storage);
    }
  }
  m_markedComponents.clear();
  // Only the tops of removed subtrees are detached; their children go with them. Each list of
  // siblings is swept once: a parent with hundreds of children (pickups, dust puffs) often
  // loses many of them in one frame.
  std::vector<std::vector<std::unique_ptr<GameObject>>*> sweep = std::move(m_sweep);
  sweep.clear();
  for (GameObject* o : m_marked) {
    // A child that was marked as well as its parent leaves with the parent's tree; detaching it
    // too would break that tree up.
    if (o->m_parent && o->m_parent->m_destroyed) continue;
    auto* siblings = &SiblingsOf(*o);
    if (std::find(sweep.begin(), sweep.end(), siblings) == sweep.end()) sweep.push_back(siblings);
  }
  // Taken out of every list first and deleted after, so that no destructor meets a list in the
  // middle of its sweep.
  std::vector<std::unique_ptr<GameObject>> removed = std::move(m_removed);
  removed.clear();
  for (auto* siblings : sweep) {
    // Both parts keep their order (a stable partition, without the buffer one allocates).
    size_t kept = 0;
    for (auto& o : *siblings) {
      if (o->m_destroyed) {
        removed.push_back(std::move(o));
      } else {
        // With A, B, C, D and B and D going, A swaps with itself, B leaves a null, C swaps into
        // its place and D leaves another null, so the resize to 2 keeps A and C. Nulls end up
        // behind the loop, which never reads one.
        std::swap((*siblings)[kept++], o);
      }
    }
    siblings->resize(kept);
  }
  // Copies of pooled templates are kept; the rest go.
  for (auto& object : removed)
    if (object->m_poolTemplate) Park(object);
  // Parked copies have been moved out and left nulls, so this deletes just the objects no pool
  // took.
  removed.clear();
  m_marked.clear();
  m_doomed = std::move(doomed);
  m_sweep = std::move(sweep);
  m_removed = std::move(removed);
}

GameObject* Engine::Find(std::string_view name) const {
  for (GameObject* o : m_objects)
    if (o->activeInHierarchy() && o->name() == name) return o;
  return nullptr;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  // Untagged objects are in no tag list, so a search for them goes through every object. Both
  // choices are lists in creation order, so the oldest active match is returned.
  for (GameObject* o : GameObject::IsTagged(tag) ? ObjectsTagged(tag) : m_objects)
    if (o->activeInHierarchy() && o->tag() == tag) return o;
  return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  FindGameObjectsWithTag(tag, out);
  return out;
}

void Engine::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
  // Emptied but not shrunk, so a caller that searches often can pass the same vector again without
  // allocating.
  out.clear();
  for (GameObject* o : GameObject::IsTagged(tag) ? ObjectsTagged(tag) : m_objects)
    if (o->activeInHierarchy() && o->tag() == tag) out.push_back(o);
}

// ------------------------------------------------------------------------------------- scenes

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
  SceneRegistry()[std::move(name)] = std::move(builder);
}

bool Engine::HasScene(std::string_view name) {
  return SceneRegistry().find(name) != SceneRegistry().end();
}

void Engine::LoadScene(std::string name) {
  // A later request in the same frame replaces this one. The name is checked when the scene is
  // due, not here.
  m_pendingScene = std::move(name);
  m_sceneRequested = true;
}

void Engine::LoadSceneImmediately(const std::string& name) { ReplaceScene(name); }

void Engine::ReplaceScene(const std::string& name) {
  auto it = SceneRegistry().find(name);
  // Checked before anything is removed, so a wrong name leaves the present scene running.
  if (it == SceneRegistry().end()) {
    Log::Error("Scene '" + name + "' couldn't be loaded: no such scene");
    return;
  }
  for (auto& root : m_roots)
    if (!root->m_dontDestroyOnLoad) MarkForRemoval(root.get());
  // The old scene's callbacks finish before the builder makes its first object, so the two scenes
  // don't mix.
  RemoveMarked();
  m_sceneName = name;
  Time::sceneLoadTime = Time::time;
  it->second();
  JoinPending();
}

// ----------------------------------------------------------------------------------- routines

RoutineHandle Engine::StartRoutine(Component& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  // From here on the engine holds the bare coroutine handle and must destroy it on every path,
  // including the refusal below.
  if (!h) return {};
  if (!owner.m_gameObject || !owner.m_gameObject->activeInHierarchy() || owner.m_destroyed) {
    Log::Warning("Routine couldn't be started because the object is inactive or removed");
    h.destroy();
    return {};
  }
  const uint64_t id = m_nextRoutineId++;
  m_routines.push_back({&owner, h, id, false});
  // Runs at once up to the first wait, so a routine that never waits has finished before its
  // handle is returned. Its frame is freed later.
  Resume(m_routines.back());
  return {id};
}

void Engine::Resume(RunningRoutine& r) {
  // The vector may grow while the routine runs, so keep the id, not the reference.
  const uint64_t id = r.id;
  Routine::Handle h = r.handle;
  h.resume();
  if (h.done()) {
    // Looked up by id, since routines started meanwhile may have moved the entries.
    for (RunningRoutine& entry : m_routines)
      if (entry.id == id) entry.stopped = true;
    m_structureDirty = true;
  }
}

void Engine::StopRoutine(RoutineHandle handle) {
  // An id that is no longer listed matches nothing, so stopping a finished routine does no harm.
  for (RunningRoutine& r : m_routines)
    if (r.id == handle.id) {
      r.stopped = true;
      m_structureDirty = true;
    }
}

void Engine::StopRoutines(const Component& owner) {
  for (RunningRoutine& r : m_routines)
    if (r.owner == &owner) {
      r.stopped = true;
      m_structureDirty = true;
    }
}

size_t Engine::routineCount() const {
  size_t n = 0;
  for (const RunningRoutine& r : m_routines)
    if (!r.stopped) ++n;
  return n;
}

void Engine::ResumeRoutines() {
  // Counted before the loop: a routine started by a resumed one has already run to its first wait
  // in StartRoutine and is left for the next frame.
  const size_t count = m_routines.size();
  for (size_t i = 0; i < count; ++i) {
    if (m_routines[i].stopped) continue;
    const RoutineWait& wait = m_routines[i].handle.promise().wait;
    if (wait.suspendedFrame >= Time::frameCount) continue;
    bool ready = false;
    switch (wait.kind) {
      case RoutineWait::Kind::NextFrame:
        ready = true;
        break;
      case RoutineWait::Kind::GameSeconds:
        // Game time is a sum of many deltas, and rounding can leave it just short of the target;
        // without the tolerance the wait would last one frame more.
        ready = Time::time >= wait.until - 1e-9;
        break;
      case RoutineWait::Kind::RealSeconds:
        ready = Time::unscaledTime >= wait.until - 1e-9;
        break;
      case RoutineWait::Kind::Condition:
        // A wait without a condition counts as met. Otherwise the condition is asked once a frame
        // until it holds.
        ready = !wait.condition || wait.condition();
        break;
    }
    // Indexed anew, because calling a condition may have started a routine and moved the vector's
    // entries. The wait itself lies in the coroutine's frame and stays put.
    if (ready) Resume(m_routines[i]);
  }
}

}  // namespace engine
