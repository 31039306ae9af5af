#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/Time.h"

namespace engine {

class InputSource;

// A system stepped with the fixed physics step (the physics world).
class FixedStepSystem {
 public:
  virtual ~FixedStepSystem() = default;
  // One step of `dt` seconds, after every component's FixedUpdate; dispatches its callbacks.
  virtual void Step(float dt) = 0;
};

// Draws the scene at step 8 of the frame (nothing, headless).
class FrameBackend {
 public:
  virtual ~FrameBackend() = default;
  virtual void Draw() = 0;
};

// A per-engine service (the physics world, the audio mixer, ...), created on first use and
// destroyed after the scene's objects, so components can still leave it in OnDisable/OnDestroy.
class EngineModule {
 public:
  virtual ~EngineModule() = default;
};

using SceneBuilder = std::function<void()>;

// The runtime: owns the scene's objects, the templates, the routines, and runs frames in the
// order of docs/frame-order.md. One engine is current at a time; static look-ups use it. When
// it goes it puts the process-wide state back (ProcessState), so the next one starts clean.
class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool HasCurrent();

  // One frame of `realDt` seconds of real time.
  void Frame(float realDt);

  void SetInputSource(InputSource* source) { m_input = source; }
  void AddFixedStepSystem(FixedStepSystem* system) { m_fixedSystems.push_back(system); }
  void RemoveFixedStepSystem(FixedStepSystem* system);
  void SetBackend(FrameBackend* backend) { m_backend = backend; }

  // The engine's instance of a module type, created on first use.
  template <typename T>
  T& Module() {
    if (T* found = FindModule<T>()) return *found;
    m_modules.push_back(std::make_unique<T>());
    return static_cast<T&>(*m_modules.back());
  }
  template <typename T>
  T* FindModule() const {
    // Asked for many times a frame (by every renderer enabled or disabled), so the module found
    // for a type is kept: modules stay until the engine goes.
    for (const ModuleFound& found : m_modulesFound)
      if (*found.type == typeid(T)) return static_cast<T*>(found.module);
    for (const auto& m : m_modules)
      if (auto* t = dynamic_cast<T*>(m.get())) {
        m_modulesFound.push_back({&typeid(T), t});
        return t;
      }
    return nullptr;
  }

  // --- objects ---
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // A template root: kept outside any scene, gets no callbacks, survives scene loads.
  GameObject* CreateTemplate(std::string name);
  GameObject* FindTemplate(std::string_view name) const;
  // Deep copy of an object tree; references inside the tree point at the copy's counterparts.
  GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                          GameObject* parent = nullptr);
  GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
  // The same copy as part of a template (a prefab holding another prefab): no callbacks.
  GameObject* InstantiateInTemplate(const GameObject& original, GameObject& templateParent);
  // Removes a template root and its tree at once (a prefab that failed to load).
  void DestroyTemplate(GameObject* root);
  void Destroy(GameObject* object, double delaySeconds = 0.0);
  void Destroy(Component* component);

  // --- pools ---
  // Marks a template root as pooled: a removed copy of it is kept, out of the scene, and the
  // next copy of it is made in the kept objects and component memory, with the same callbacks,
  // fields and state as a new copy (docs/frame-order.md). A kept copy whose tree no longer
  // matches the template's (a part removed or added) is freed instead. Not pooled: its kept
  // copies are freed.
  void SetPooled(GameObject& templateRoot, bool pooled = true);
  // Fills a pooled template's pool up to `count` kept copies.
  void Prewarm(const GameObject& templateRoot, size_t count);
  size_t KeptCopies(const GameObject& templateRoot) const;
  void DontDestroyOnLoad(GameObject* object);

  GameObject* Find(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  // The same into `out` (cleared first), for callers that keep the list between frames.
  void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (GameObject* o : m_objects)
      if (includeInactive || o->activeInHierarchy())
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (GameObject* o : m_objects)
      if (includeInactive || o->activeInHierarchy())
        for (T* t : o->GetComponents<T>()) out.push_back(t);
    return out;
  }
  // Every scene object, in creation order (including those marked for removal this frame).
  const std::vector<GameObject*>& objects() const { return m_objects; }
  // The same, only those with a tag other than "Untagged".
  const std::vector<GameObject*>& taggedObjects() const { return m_tagged; }
  // The same, only those with this tag (none for "Untagged"); active or not.
  const std::vector<GameObject*>& ObjectsTagged(std::string_view tag) const;
  // Objects and components marked for removal at the end of this frame (the tops of marked
  // subtrees, in order of marking).
  const std::vector<GameObject*>& markedObjects() const { return m_marked; }
  const std::vector<Component*>& markedComponents() const { return m_markedComponents; }

  // --- scenes ---
  static void RegisterScene(std::string name, SceneBuilder builder);
  static bool HasScene(std::string_view name);
  // Replaces the scene at the end of this frame; objects marked to survive stay.
  void LoadScene(std::string name);
  // Replaces the scene now (start-up and tests).
  void LoadSceneImmediately(const std::string& name);
  const std::string& sceneName() const { return m_sceneName; }

  // --- routines ---
  RoutineHandle StartRoutine(Component& owner, Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopRoutines(const Component& owner);
  size_t routineCount() const;

 private:
  friend class GameObject;
  friend class Component;

  struct RunningRoutine {
    Component* owner;
    Routine::Handle handle;
    uint64_t id;
    bool stopped;
  };
  struct DelayedRemoval {
    Ref<GameObject> object;
    double due;
  };

  // Called by GameObject and Component as they join the scene or change state.
  void Register(GameObject* object);
  void Register(Component* component);
  void Retag(GameObject* object, std::string_view oldTag);  // its tag changed
  void Activate(Component& c);
  std::unique_ptr<GameObject> DetachObject(GameObject* object);
  std::vector<std::unique_ptr<GameObject>>& SiblingsOf(const GameObject& object);
  void AdoptRoot(std::unique_ptr<GameObject> object);
  void Deactivate(Component& c);

  void RunFixedSteps();
  void StartPending();
  void JoinPending();
  void ResumeRoutines();
  void EndOfFrame();
  void RemoveMarked();
  void MarkForRemoval(GameObject* object);
  void DestroyNow(GameObject* object);
  void ReplaceScene(const std::string& name);
  void Resume(RunningRoutine& r);
  GameObject* InstantiateCopy(const GameObject& original, GameObject* parent,
                              const std::pair<Vec3, Quat>* worldPose);
  GameObject* Copy(const GameObject& original, GameObject* parent, RefRemap& remap,
                   std::vector<GameObject*>& created);

  // The kept copies of one pooled template.
  struct Pool {
    const GameObject* original;
    std::vector<std::unique_ptr<GameObject>> kept;
  };
  Pool* PoolOf(const GameObject& original);
  const Pool* PoolOf(const GameObject& original) const;
  void DropPool(const GameObject& original);
  // Keeps a removed copy in its template's pool; false (nothing done) when it cannot be kept.
  bool Park(std::unique_ptr<GameObject>& object);
  static void ParkTree(GameObject& object);
  // A kept copy of `original` made fresh in place under `parent`, or null when there is none.
  GameObject* TakeFromPool(const GameObject& original, GameObject* parent, RefRemap& remap,
                           std::vector<GameObject*>& created);
  void Renew(const GameObject& original, GameObject& copy, RefRemap& remap,
             std::vector<GameObject*>& created);
  static std::unique_ptr<GameObject> NewKeptTree(const GameObject& original);
  static bool SameShape(const GameObject& original, const GameObject& copy);
  static bool FitsKept(const GameObject& original, const GameObject& kept);

  std::vector<std::unique_ptr<EngineModule>> m_modules;  // declared first: destroyed last
  struct ModuleFound {
    const std::type_info* type;  // the type asked for
    void* module;                // the module, as that type
  };
  mutable std::vector<ModuleFound> m_modulesFound;
  InputSource* m_input = nullptr;
  FrameBackend* m_backend = nullptr;
  std::vector<FixedStepSystem*> m_fixedSystems;
  double m_fixedAccumulator = 0.0;

  std::vector<std::unique_ptr<GameObject>> m_roots;      // the scene's root objects
  std::vector<std::unique_ptr<GameObject>> m_templates;  // template roots
  std::vector<GameObject*> m_objects;                    // every scene object, creation order
  std::vector<GameObject*> m_tagged;                     // those of them with a tag
  // The same by tag, each in creation order: the searches for a tag, many a frame, skip the
  // objects of every other tag.
  struct TagIndex {
    std::string tag;
    std::vector<GameObject*> objects;
  };
  std::vector<TagIndex> m_byTag;
  std::vector<GameObject*>& TagListOf(std::string_view tag);
  uint64_t m_nextSceneSerial = 0;
  uint64_t m_nextJoinSerial = 1;  // for Component::m_joinSerial
  // The components that have an Update, LateUpdate or FixedUpdate, in creation order.
  std::vector<Component*> m_updaters, m_lateUpdaters, m_fixedUpdaters;
  std::vector<Component*> m_joining;     // created this frame, not yet listed
  std::vector<Component*> m_startQueue;  // enabled, waiting for Start
  std::vector<GameObject*> m_marked;     // removal at the end of the frame
  std::vector<Component*> m_markedComponents;
  std::vector<DelayedRemoval> m_delayed;
  std::vector<Pool> m_pools;
  // Kept between calls, so that copying and removing allocate nothing once they have reached
  // their size.
  RefRemap m_copyRemap;
  std::vector<GameObject*> m_copyCreated;
  bool m_copying = false;
  std::vector<GameObject*> m_doomed;
  std::vector<Component*> m_doomedListed;
  std::vector<std::vector<std::unique_ptr<GameObject>>*> m_sweep;
  std::vector<std::unique_ptr<GameObject>> m_removed;
  std::vector<RunningRoutine> m_routines;
  uint64_t m_nextRoutineId = 1;
  bool m_structureDirty = false;

  std::string m_sceneName;
  std::string m_pendingScene;
  bool m_sceneRequested = false;
};

// Shorthands for the current engine, as gameplay code uses them.
inline GameObject* Instantiate(const GameObject& original, const Vec3& position,
                               const Quat& rotation, GameObject* parent = nullptr) {
  return Engine::Current().Instantiate(original, position, rotation, parent);
}
inline GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr) {
  return Engine::Current().Instantiate(original, parent);
}
inline void Destroy(GameObject* object, double delaySeconds = 0.0) {
  if (object) Engine::Current().Destroy(object, delaySeconds);
}
inline void Destroy(Component* component) {
  if (component) Engine::Current().Destroy(component);
}
inline void DontDestroyOnLoad(GameObject* object) { Engine::Current().DontDestroyOnLoad(object); }
template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
  return Engine::Current().FindObjectOfType<T>(includeInactive);
}

}  // namespace engine
