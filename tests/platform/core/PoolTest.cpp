/*
 * Exercises the pooling of template copies: a destroyed copy is kept, and the next Instantiate
 * makes its copy in the same objects, which must then look just like a new one. Patrol writes its
 * callbacks to a shared journal, so tests can compare their order between copies. The fixture
 * builds one pooled template, and Spawn makes a copy of it and plays a frame. Destroy takes effect
 * in the frame that follows, so tests play one before they count kept copies.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "EngineFixture.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Prefabs.h"

using engine::GameObject;
using engine::Ref;
using engine::Vec3;

namespace {
std::vector<std::string> g_journal;

// A field, a reference inside its tree, and state that only running gives it.
struct Patrol : engine::ComponentOf<Patrol> {
  // Counts over the whole process and is not reset between tests, so a test compares it with a
  // value read beforehand.
  static inline int constructed = 0;
  Patrol() { ++constructed; }
  static void DescribeFields(engine::FieldTable& fields) {
    fields.Add("speed", &Patrol::speed);
    fields.Add("body", &Patrol::body);
    fields.Add("route", &Patrol::route);
  }
  float speed = 1.0f;
  Ref<GameObject> body;
  std::vector<int> route;
  // Left out of DescribeFields, so a correct count in a reused copy cannot come from the
  // template's fields; the state itself has to start again.
  int updates = 0;  // runtime only

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    ++updates;
    Note("Update");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  // The object's name goes in front so that entries of several objects can be told apart, as in
  // "Bystander:Update" and "Cop:Update".
  void Note(const char* what) { g_journal.push_back(gameObject().name() + ":" + what); }
};
}  // namespace

class PoolTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_journal.clear();
    original = engine().CreateTemplate("Cop");
    original->SetTag("Cop");
    GameObject* body = GameObject::Create("Body", original);
    body->transform().SetLocalPosition({0, 0.5f, 0});
    auto* patrol = original->AddComponent<Patrol>();
    // Points inside the template's own tree, so each copy has to end up with a reference to its
    // own Body instead.
    patrol->body = body;
    engine().SetPooled(*original);
  }

  // Instantiates, plays a frame and returns the copy with the journal of that frame.
  GameObject* Spawn(std::vector<std::string>& journal) {
    // Cleared before Instantiate, not just before the frame, so that Awake and OnEnable are
    // journaled whichever of the two calls runs them.
    g_journal.clear();
    GameObject* copy = engine::Instantiate(*original, Vec3(5, 0, 5), engine::Quat(1, 0, 0, 0));
    Frames(1);
    journal = g_journal;
    return copy;
  }

  GameObject* original = nullptr;
};

TEST_F(PoolTest, ReusedCopyIsFreshAndTakesANewCopysPlace) {
  std::vector<std::string> firstJournal;
  GameObject* first = Spawn(firstJournal);
  // Played with: fields, runtime state, tag, a part moved and switched off.
  auto* patrol = first->GetComponent<Patrol>();
  patrol->speed = 9.0f;
  first->SetTag("Wreck");
  first->FindChild("Body")->transform().SetLocalPosition({3, 3, 3});
  first->FindChild("Body")->SetActive(false);
  Frames(2);
  const Ref<GameObject> oldHandle = first;
  const Ref<Patrol> oldPatrol = patrol;
  // Kept only to compare addresses; it is not dereferenced after the copy is destroyed.
  const void* firstMemory = first;

  engine::Destroy(first);
  Frames(1);
  EXPECT_EQ(engine().KeptCopies(*original), 1u);
  EXPECT_FALSE(oldHandle) << "handles to the removed copy read as missing";
  EXPECT_FALSE(oldPatrol);

  original->GetComponent<Patrol>()->speed = 2.0f;  // what a template changes, copies see
  GameObject* bystander = GameObject::Create("Bystander");
  bystander->AddComponent<Patrol>();
  // Gets the bystander's Awake, OnEnable and Start out of the way, so that only its Update can
  // show in the next journal.
  Frames(1);
  std::vector<std::string> reusedJournal;
  GameObject* reused = Spawn(reusedJournal);
  ASSERT_EQ(static_cast<const void*>(reused), firstMemory) << "made in the kept objects";
  EXPECT_EQ(engine().KeptCopies(*original), 0u);
  // Spawn plays one frame, so a fresh count is 1; the first copy had run at least three updates.
  EXPECT_EQ(reused->GetComponent<Patrol>()->updates, 1) << "runtime state starts again";

  std::vector<std::string> freshJournal;
  // The pool is empty by now, so this copy is built from nothing and serves as the model for the
  // reused one.
  GameObject* fresh = Spawn(freshJournal);
  ASSERT_NE(fresh, reused);
  EXPECT_EQ(engine::Prefabs::Write(*reused), engine::Prefabs::Write(*fresh));
  auto* renewed = reused->GetComponent<Patrol>();
  EXPECT_EQ(renewed->speed, 2.0f);
  EXPECT_EQ(renewed->body.Get(), reused->FindChild("Body")) << "points into its own tree";
  // Both live copies carry the tag and the one made earlier is expected, so the "Wreck" tag of its
  // former life must be gone.
  EXPECT_EQ(engine().FindWithTag("Cop"), reused);
  EXPECT_TRUE(reused->FindChild("Body")->activeInHierarchy());

  const std::vector<std::string> firstFrame = {"Cop:Awake", "Cop:OnEnable", "Cop:Start",
                                               "Cop:Update"};
  EXPECT_EQ(firstJournal, firstFrame);
  // The bystander, made before it, updates first: the reused copy joined at the end.
  const std::vector<std::string> reusedFrame = {"Cop:Awake", "Cop:OnEnable", "Cop:Start",
                                                "Bystander:Update", "Cop:Update"};
  // The copy's Start comes ahead of the bystander's Update although the bystander is older:
  // starting comes before the updates of that frame.
  EXPECT_EQ(reusedJournal, reusedFrame);
}

TEST_F(PoolTest, RemovalGivesTheSameCallbacksAsForANewCopy) {
  std::vector<std::string> journal;
  GameObject* copy = Spawn(journal);
  g_journal.clear();
  engine::Destroy(copy);
  Frames(1);
  // The copy still gets its Update in the frame that removes it, because Destroy only marks it for
  // removal.
  const std::vector<std::string> removal = {"Cop:Update", "Cop:OnDisable", "Cop:OnDestroy"};
  EXPECT_EQ(g_journal, removal);
}

TEST_F(PoolTest, CopyThatNoLongerMatchesItsTemplateIsFreed) {
  // Each change is made to a live copy, which then must be freed on removal instead of kept.
  const std::vector<std::pair<const char*, std::function<void(GameObject&)>>> changes = {
      {"a part removed", [](GameObject& c) { engine::Destroy(c.FindChild("Body")); }},
      {"a part added", [](GameObject& c) { GameObject::Create("Dent", &c); }},
      {"a component added", [](GameObject& c) { c.AddComponent<Patrol>(); }},
      {"pooling ended", [this](GameObject&) { engine().SetPooled(*original, false); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    // Set again on every pass, so the case that ends pooling may stand anywhere in the table.
    engine().SetPooled(*original);
    std::vector<std::string> journal;
    GameObject* copy = Spawn(journal);
    change(*copy);
    // Lets a destroyed part really leave the tree before the copy itself is destroyed.
    Frames(1);
    engine::Destroy(copy);
    Frames(1);
    EXPECT_EQ(engine().KeptCopies(*original), 0u);
  }
}

// A coin drops its body and solid collider once it has landed: its copy still goes back to the
// pool and comes out whole, its lists as the template's however the copy had changed them.
TEST_F(PoolTest, CopyThatLostAComponentIsKeptAndComesBackWhole) {
  original->GetComponent<Patrol>()->route = {1, 2, 3};
  // A second Patrol, on the part this time, gives the copy a component to lose while its objects
  // stay the same.
  original->FindChild("Body")->AddComponent<Patrol>();
  std::vector<std::string> journal;
  GameObject* copy = Spawn(journal);
  // Longer than the template's list and with other values, so both the length and the contents
  // have to be restored.
  copy->GetComponent<Patrol>()->route.assign(40, 7);
  engine::Destroy(copy->FindChild("Body")->GetComponent<Patrol>());
  Frames(1);
  ASSERT_EQ(copy->FindChild("Body")->GetComponent<Patrol>(), nullptr);
  const void* copyMemory = copy;
  engine::Destroy(copy);
  Frames(1);
  ASSERT_EQ(engine().KeptCopies(*original), 1u);

  GameObject* reused = Spawn(journal);
  ASSERT_EQ(static_cast<const void*>(reused), copyMemory);
  auto* part = reused->FindChild("Body")->GetComponent<Patrol>();
  ASSERT_NE(part, nullptr) << "the removed component is made again";
  // One update from the frame in Spawn: the remade component starts anew and takes part in that
  // frame.
  EXPECT_EQ(part->updates, 1);
  EXPECT_EQ(reused->GetComponent<Patrol>()->route, (std::vector<int>{1, 2, 3}));
  GameObject* fresh = Spawn(journal);
  EXPECT_EQ(engine::Prefabs::Write(*reused), engine::Prefabs::Write(*fresh));
}

TEST_F(PoolTest, KeptCopyOfAChangedTemplateIsFreedAndACopyMadeAnew) {
  std::vector<std::string> journal;
  engine::Destroy(Spawn(journal));
  Frames(1);
  ASSERT_EQ(engine().KeptCopies(*original), 1u);
  // The kept copy was made before this child existed, so its tree no longer has the template's
  // shape.
  GameObject::Create("Siren", original);
  GameObject* copy = Spawn(journal);
  EXPECT_NE(copy->FindChild("Siren"), nullptr);
  // Zero means the outdated copy was dropped, not passed over and left waiting in the pool.
  EXPECT_EQ(engine().KeptCopies(*original), 0u);
}

TEST_F(PoolTest, PrewarmKeepsMemoryAndConstructsNothingUntilTaken) {
  const int before = Patrol::constructed;
  engine().Prewarm(*original, 3);
  EXPECT_EQ(engine().KeptCopies(*original), 3u);
  EXPECT_EQ(Patrol::constructed, before) << "constructors run when a copy is made";
  std::vector<std::string> journal;
  GameObject* copy = Spawn(journal);
  // The template holds one Patrol, so taking one copy runs one constructor; the other two kept
  // places stay unconstructed.
  EXPECT_EQ(Patrol::constructed, before + 1);
  EXPECT_EQ(engine().KeptCopies(*original), 2u);
  // References must be right in a prewarmed place as well, where no earlier copy has lived.
  EXPECT_EQ(copy->GetComponent<Patrol>()->body.Get(), copy->FindChild("Body"));
}
