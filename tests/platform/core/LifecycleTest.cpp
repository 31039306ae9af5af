/*
 * Pins down which callbacks components get, and in what order, as objects are created, switched on
 * and off, updated and removed. Recorder components write each callback into a shared journal,
 * which a test clears before the step it cares about and then compares as a whole. Each frame runs
 * fixed steps first, then every Update, then every LateUpdate, with removals at the end. Frame
 * lengths are chosen to decide whether a fixed step of 0.02 s falls into the frame under test.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "RecorderComponent.h"

using engine::GameObject;
using Journal = std::vector<std::string>;

class LifecycleTest : public EngineTest {
 protected:
  Journal j;  // outlives the engine, whose teardown still reports callbacks
};

TEST_F(LifecycleTest, AwakeAndOnEnableAtCreationStartBeforeFirstUpdate) {
  GameObject* go = GameObject::Create("A");
  go->AddComponent<Recorder>(&j, "a");
  EXPECT_EQ(j, (Journal{"a:Awake", "a:OnEnable"}));
  j.clear();
  engine().Frame(0.02f);
  EXPECT_EQ(j, (Journal{"a:Start", "a:Update", "a:LateUpdate"}))
      << "no FixedUpdate before Start; Start before the first Update";
  j.clear();
  engine().Frame(0.02f);
  EXPECT_EQ(j, (Journal{"a:FixedUpdate", "a:Update", "a:LateUpdate"}));
}

TEST_F(LifecycleTest, UpdatesRunInCreationOrder) {
  for (const char* name : {"first", "second", "third"})
    GameObject::Create(name)->AddComponent<Recorder>(&j, name);
  // This frame uses up the Start calls, so the journal compared below holds just updates.
  engine().Frame(kFrame);
  j.clear();
  // Together with the frame before, this makes about 0.018 s, less than one fixed step, so no
  // FixedUpdate shows up.
  engine().Frame(0.001f);
  EXPECT_EQ(j, (Journal{"first:Update", "second:Update", "third:Update", "first:LateUpdate",
                        "second:LateUpdate", "third:LateUpdate"}));
}

// Components that override only some frame methods, one of them through a base class.
struct LateOnly : engine::ComponentOf<LateOnly> {
  // The default argument lets the component be created without a journal, but LateUpdate uses the
  // pointer unchecked, so one must be set before a frame runs.
  explicit LateOnly(Journal* j = nullptr) : journal(j) {}
  void LateUpdate() override { journal->push_back("late:LateUpdate"); }
  Journal* journal;
};
struct UpdatingBase : engine::ComponentOf<UpdatingBase> {
  explicit UpdatingBase(Journal* j = nullptr) : journal(j) {}
  void Update() override { journal->push_back("base:Update"); }
  void FixedUpdate() override { journal->push_back("base:FixedUpdate"); }
  Journal* journal;
};
// Overrides nothing itself; its frame methods have to be recognised through UpdatingBase.
struct InheritsUpdate : engine::ComponentOf<InheritsUpdate, UpdatingBase> {
  using ComponentOf::ComponentOf;
};

TEST_F(LifecycleTest, FrameMethodsReachWhoOverridesThemInCreationOrder) {
  GameObject::Create("A")->AddComponent<LateOnly>(&j);
  GameObject::Create("B")->AddComponent<Recorder>(&j, "b");
  GameObject::Create("C")->AddComponent<InheritsUpdate>(&j);
  engine().Frame(kFrame);
  j.clear();
  engine().Frame(0.02f);
  // Creation order holds within each phase, not across them: LateOnly sits on the first object,
  // yet it appears only once all fixed steps and updates are done, and then ahead of b.
  EXPECT_EQ(j, (Journal{"b:FixedUpdate", "base:FixedUpdate", "b:Update", "base:Update",
                        "late:LateUpdate", "b:LateUpdate"}));
}

TEST_F(LifecycleTest, FixedStepsFollowGameTime) {
  struct Case {
    float frameTime;
    float timeScale;
    int frames;
    int expectedSteps;
  };
  // Expected steps are game time divided by 0.02 s, rounded down. For the capped hitch, 0.333 /
  // 0.02 = 16.7 gives 16.
  const Case cases[] = {
      {1.0f / 60.0f, 1.0f, 60, 50},   // 1 s of game time in 0.02 s steps
      {1.0f / 60.0f, 0.65f, 60, 32},  // slow motion: 0.65 s -> 32 whole steps
      {1.0f / 60.0f, 0.0f, 60, 0},    // paused: no steps
      {0.04f, 1.0f, 10, 20},          // two steps per long frame
      {1.0f, 1.0f, 1, 16},            // a hitch is capped at 1/3 s of game time
  };
  for (const Case& c : cases) {
    // A fresh engine for each case keeps a leftover part of a step from counting towards the next
    // one.
    RestartEngine();
    GameObject* go = GameObject::Create("Body");
    auto* r = go->AddComponent<Recorder>();
    // A frame of no length lets Start run without adding game time, so the steps counted come from
    // the loop alone.
    engine().Frame(0.0f);  // Start
    engine::Time::timeScale = c.timeScale;
    for (int i = 0; i < c.frames; ++i) engine().Frame(c.frameTime);
    EXPECT_EQ(r->fixedUpdates, c.expectedSteps)
        << "frame " << c.frameTime << " scale " << c.timeScale;
  }
}

TEST_F(LifecycleTest, InactiveObjectsAndTheirChildrenGetNoCallbacks) {
  GameObject* parent = GameObject::Create("Parent");
  parent->SetActive(false);
  GameObject* child = GameObject::Create("Child", parent);
  child->AddComponent<Recorder>(&j, "child");
  Frames(3);
  EXPECT_TRUE(j.empty()) << "nothing, not even Awake, while the parent is inactive";

  parent->SetActive(true);
  EXPECT_EQ(j, (Journal{"child:Awake", "child:OnEnable"}));
  j.clear();
  // No frame has run since the activation, so Start is still owed and turns up after the second
  // OnEnable below.
  parent->SetActive(false);
  EXPECT_EQ(j, (Journal{"child:OnDisable"}));
  j.clear();
  Frames(2);
  EXPECT_TRUE(j.empty());
  parent->SetActive(true);
  engine().Frame(kFrame);
  EXPECT_EQ(j, (Journal{"child:OnEnable", "child:Start", "child:Update", "child:LateUpdate"}))
      << "Awake only once, Start only when first enabled in a frame";
}

// Looks at the state of the component after it on its object as it wakes.
struct AsksItsSibling : engine::ComponentOf<AsksItsSibling> {
  bool siblingActiveAtAwake = false;
  void Awake() override {
    const auto& all = gameObject().components();
    // Reads the last component on the object, so the one being asked about must be added after
    // this one.
    siblingActiveAtAwake = all.back()->isActiveAndEnabled();
  }
};

TEST_F(LifecycleTest, ActiveAndEnabledFollowsObjectsParentsAndComponents) {
  GameObject* parent = GameObject::Create("Parent");
  parent->SetActive(false);
  GameObject* child = GameObject::Create("Child", parent);
  auto* asker = child->AddComponent<AsksItsSibling>();
  auto* sibling = child->AddComponent<Recorder>(&j, "sibling");
  EXPECT_FALSE(sibling->isActiveAndEnabled());
  // Toggling changes the component's own flag, but the inactive parent still keeps it from
  // counting as active.
  sibling->SetEnabled(false);
  sibling->SetEnabled(true);  // toggled while the object is inactive
  EXPECT_FALSE(sibling->isActiveAndEnabled());

  parent->SetActive(true);
  EXPECT_TRUE(asker->siblingActiveAtAwake) << "a later sibling is active before its own Awake";
  EXPECT_TRUE(sibling->isActiveAndEnabled());
  sibling->SetEnabled(false);
  EXPECT_FALSE(sibling->isActiveAndEnabled());
  sibling->SetEnabled(true);
  child->SetActive(false);
  EXPECT_FALSE(sibling->isActiveAndEnabled());
  child->SetActive(true);
  EXPECT_TRUE(sibling->isActiveAndEnabled());

  // Components of a template are not active even though nothing disabled them; instantiating
  // activates the copy's and leaves the template's alone.
  GameObject* original = engine().CreateTemplate("Template");
  auto* inTemplate = original->AddComponent<Recorder>(&j, "template");
  EXPECT_FALSE(inTemplate->isActiveAndEnabled());
  GameObject* copy = engine::Instantiate(*original);
  EXPECT_TRUE(copy->GetComponent<Recorder>()->isActiveAndEnabled());
  EXPECT_FALSE(inTemplate->isActiveAndEnabled());
}

TEST_F(LifecycleTest, DisabledComponentSkipsUpdatesAndStartWaits) {
  auto* r = GameObject::Create("A")->AddComponent<Recorder>(&j, "a");
  r->SetEnabled(false);
  // Drops the callbacks from creation and disabling. Start is not among them, because no frame has
  // run yet.
  j.clear();
  Frames(2);
  EXPECT_TRUE(j.empty());
  r->SetEnabled(true);
  engine().Frame(kFrame);
  EXPECT_EQ(j, (Journal{"a:OnEnable", "a:Start", "a:Update", "a:LateUpdate"}));
}

TEST_F(LifecycleTest, RemovalCallsOnDisableAndOnDestroyAtTheEndOfTheFrame) {
  GameObject* go = GameObject::Create("Doomed");
  go->AddComponent<Recorder>(&j, "d");
  GameObject::Create("Child", go)->AddComponent<Recorder>(&j, "c");
  engine().Frame(kFrame);
  j.clear();

  engine::Destroy(go);
  EXPECT_TRUE(j.empty()) << "removal waits for the end of the frame";
  EXPECT_EQ(engine().Find("Doomed"), go) << "still found until then";
  engine().Frame(0.001f);
  // Both objects still get their full updates in the frame that removes them. The child goes with
  // its parent, and each object finishes OnDisable and OnDestroy before the next begins.
  EXPECT_EQ(j, (Journal{"d:Update", "c:Update", "d:LateUpdate", "c:LateUpdate", "d:OnDisable",
                        "d:OnDestroy", "c:OnDisable", "c:OnDestroy"}));
  EXPECT_EQ(engine().Find("Doomed"), nullptr);
  EXPECT_EQ(engine().Find("Child"), nullptr);
}

// What stays keeps its order in every list (updates, objects, tags), whatever was removed
// around it: objects out of order, an object with its child also marked, a lone component.
TEST_F(LifecycleTest, RemovalsKeepTheOrderOfWhatStays) {
  std::vector<GameObject*> o;
  for (int i = 0; i < 8; ++i) {
    o.push_back(GameObject::Create("o" + std::to_string(i)));
    o.back()->AddComponent<Recorder>(&j, o.back()->name());
  }
  // Of these four, o1 and o6 are removed below and o0 joins later, which leaves o0, o3 and o4
  // under the tag.
  for (int i : {1, 3, 4, 6}) o[i]->SetTag("Cop");
  GameObject::Create("c5", o[5])->AddComponent<Recorder>(&j, "c5");
  engine().Frame(kFrame);
  o[0]->SetTag("Cop");  // joins the tag's list in front of the others
  // Marked in the reverse of creation order, and the child before its parent, so removal cannot
  // count on a sorted list or on meeting an object once.
  engine::Destroy(o[6]);
  engine::Destroy(o[1]);
  engine::Destroy(o[5]->GetChild(0));
  engine::Destroy(o[5]);
  // Only the component goes: o3 drops out of the updates but stays among the objects and under its
  // tag.
  engine::Destroy(o[3]->GetComponent<Recorder>());
  engine().Frame(kFrame);
  // Created after the first removals, so it must land behind o7 and not in a gap they left.
  GameObject::Create("o8")->AddComponent<Recorder>(&j, "o8");
  engine().Frame(kFrame);
  engine::Destroy(o[2]);
  engine().Frame(kFrame);
  j.clear();

  engine().Frame(0.001f);
  EXPECT_EQ(j, (Journal{"o0:Update", "o4:Update", "o7:Update", "o8:Update", "o0:LateUpdate",
                        "o4:LateUpdate", "o7:LateUpdate", "o8:LateUpdate"}));
  std::vector<std::string> names;
  for (const GameObject* object : engine().objects()) names.push_back(object->name());
  EXPECT_EQ(names, (std::vector<std::string>{"o0", "o3", "o4", "o7", "o8"}));
  EXPECT_EQ(engine().FindGameObjectsWithTag("Cop"), (std::vector<GameObject*>{o[0], o[3], o[4]}));
}

TEST_F(LifecycleTest, ComponentsCreatedDuringUpdateStartNextFrame) {
  struct Spawner : engine::ComponentOf<Spawner> {
    std::vector<std::string>* journal = nullptr;
    bool spawned = false;
    void Update() override {
      // Limits it to one spawn, so the second frame's journal holds the callbacks of a single
      // Recorder.
      if (spawned) return;
      spawned = true;
      GameObject::Create("Spawned")->AddComponent<Recorder>(journal, "s");
    }
  };
  // The journal is set after AddComponent has returned, which is early enough because Update is
  // the first to use it.
  GameObject::Create("Spawner")->AddComponent<Spawner>()->journal = &j;
  engine().Frame(kFrame);
  // Awake and OnEnable run inside the creating call, while Start and both updates wait for the
  // next frame even though this one had not finished.
  EXPECT_EQ(j, (Journal{"s:Awake", "s:OnEnable"})) << "a new component joins at a defined point";
  j.clear();
  engine().Frame(0.001f);
  EXPECT_EQ(j, (Journal{"s:Start", "s:Update", "s:LateUpdate"}));
}
