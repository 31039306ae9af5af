/*
 * Covers how objects and components are referred to, found and removed. Destroy leaves its target
 * in place until the frame ends, or until a delay in game time has run out, and a Ref to it reads
 * as missing from then on. Searches by name, tag and type must follow the same changes, so several
 * tests remove or retag objects, run a frame and search again. The last tests cover lookup through
 * base classes and messages sent to a whole object.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "RecorderComponent.h"

using engine::GameObject;
using engine::Ref;

class HandleTest : public EngineTest {};

TEST_F(HandleTest, WeakHandleReadsMissingOnceTheObjectIsGone) {
  GameObject* cop = GameObject::Create("Cop");
  auto* recorder = cop->AddComponent<Recorder>();
  Ref<GameObject> objectRef(cop);
  Ref<Recorder> componentRef(recorder);

  engine::Destroy(cop);
  // Destroy has only marked the object here, so the handle still resolves until the frame below
  // completes.
  EXPECT_EQ(objectRef.Get(), cop) << "the object lives until the end of the frame";
  engine().Frame(kFrame);
  EXPECT_FALSE(objectRef);
  EXPECT_FALSE(componentRef);

  // A new object reusing the slot is not reached through the stale handle.
  GameObject* other = GameObject::Create("Coin");
  EXPECT_FALSE(objectRef);
  EXPECT_TRUE(Ref<GameObject>(other));
}

TEST_F(HandleTest, DelayedRemovalWaitsGameTime) {
  GameObject* go = GameObject::Create("Wreck");
  Ref<GameObject> ref(go);
  engine::Destroy(go, 2.0);
  // 119 frames stay just short of the 2 s delay, and two more make 121/60 = 2.017 s.
  Frames(119);  // 1.983 s
  EXPECT_TRUE(ref);
  Frames(2);
  EXPECT_FALSE(ref);
}

TEST_F(HandleTest, DelayedRemovalOfAnObjectGoneMeanwhileRemovesNothingElse) {
  GameObject* early = GameObject::Create("Coin");
  GameObject* late = GameObject::Create("Dust");
  engine::Destroy(early, 1.0);
  engine::Destroy(late, 1.5);
  // The delayed removal from above is still pending when this immediate one takes the object away,
  // so it later comes due for something already gone.
  engine::Destroy(early);
  Frames(1);
  GameObject* reused = GameObject::Create("Coin");  // may take the gone object's slot
  Ref<GameObject> lateRef(late);
  // With the single frame before, 81 frames have passed: beyond the 1.0 s of the first removal but
  // short of the 1.5 s of the second. Ten more make 91/60 = 1.517 s.
  Frames(80);  // 1.35 s: the first removal is due
  EXPECT_EQ(engine().Find("Coin"), reused);
  EXPECT_TRUE(lateRef);
  Frames(10);
  EXPECT_FALSE(lateRef);
  EXPECT_EQ(engine().Find("Coin"), reused);
}

TEST_F(HandleTest, RemovingAComponentLeavesItsObject) {
  GameObject* go = GameObject::Create("Car");
  auto* recorder = go->AddComponent<Recorder>();
  Ref<Recorder> ref(recorder);
  engine::Destroy(recorder);
  // The component stays attached until the frame ends, just as a removed object stays findable.
  EXPECT_EQ(go->GetComponent<Recorder>(), recorder);
  engine().Frame(kFrame);
  EXPECT_FALSE(ref);
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(engine().Find("Car"), go);
}

TEST_F(HandleTest, FindsByNameTagAndTypeAmongActiveObjects) {
  GameObject* a = GameObject::Create("Rig");
  a->SetTag("CameraRig");
  GameObject* b = GameObject::Create("Cop1");
  b->SetTag("Cop");
  GameObject* c = GameObject::Create("Cop2");
  c->SetTag("Cop");
  c->AddComponent<Recorder>();
  GameObject* hidden = GameObject::Create("Hidden");
  hidden->SetTag("Cop");
  // Shares the tag with the two others, so its absence from the results below comes from being
  // inactive.
  hidden->SetActive(false);

  EXPECT_EQ(engine().Find("Rig"), a);
  EXPECT_EQ(engine().FindWithTag("CameraRig"), a);
  EXPECT_EQ(engine().FindWithTag("camerarig"), nullptr) << "tags are case-sensitive";
  EXPECT_EQ(engine().FindGameObjectsWithTag("Cop"), (std::vector<GameObject*>{b, c}));
  EXPECT_EQ(engine::FindObjectOfType<Recorder>(), c->GetComponent<Recorder>());
  EXPECT_EQ(engine().Find("Hidden"), nullptr);
}

TEST_F(HandleTest, TagSearchesKeepCreationOrderThroughRetagsAndRemovals) {
  GameObject* first = GameObject::Create("First");
  GameObject* second = GameObject::Create("Second");
  second->SetTag("Cop");
  GameObject* original = engine().CreateTemplate("Template");
  original->SetTag("Cop");
  // The copy takes over the template's tag and is found by it, while the template itself stays out
  // of the searches.
  GameObject* copy = engine::Instantiate(*original);
  first->SetTag("Cop");  // tagged later, found in creation order still
  EXPECT_EQ(engine().FindGameObjectsWithTag("Cop"),
            (std::vector<GameObject*>{first, second, copy}));

  second->SetTag("Untagged");
  copy->SetTag("Player");
  EXPECT_EQ(engine().FindGameObjectsWithTag("Cop"), (std::vector<GameObject*>{first}));
  EXPECT_EQ(engine().FindWithTag("Player"), copy);
  // An untagged object can be found by this name, yet ObjectsTagged keeps no list for it, as the
  // empty result below shows.
  EXPECT_EQ(engine().FindWithTag("Untagged"), second);
  EXPECT_EQ(engine().ObjectsTagged("Player"), (std::vector<GameObject*>{copy}));
  EXPECT_TRUE(engine().ObjectsTagged("Untagged").empty());
  // Second was created after first, so it returns behind it however often its tag has changed.
  second->SetTag("Cop");  // back among the police, in its place
  EXPECT_EQ(engine().ObjectsTagged("Cop"), (std::vector<GameObject*>{first, second}));

  engine::Destroy(first);
  engine::Destroy(second);
  engine().Frame(kFrame);
  EXPECT_TRUE(engine().FindGameObjectsWithTag("Cop").empty());
  EXPECT_TRUE(engine().ObjectsTagged("Cop").empty());
  EXPECT_EQ(engine().taggedObjects(), (std::vector<GameObject*>{copy}));
}

namespace {
struct Lamp : engine::ComponentOf<Lamp> {
  int watts = 60;
};
// Its virtual destructor and data take up room at the front of Siren, so the component part starts
// at a different address. A lookup that returned the component's address unadjusted would read the
// wrong label and volume.
struct Tagged {
  virtual ~Tagged() = default;
  int label = 7;
};
// Final, with a second base in front of the component: found by its type alone, and handed back
// as the whole object.
struct Siren final : Tagged, engine::ComponentOf<Siren> {
  int volume = 11;
};
// Names Lamp as its base through the second template argument, which lets a search for Lamp find
// it.
struct LoudSiren : engine::ComponentOf<LoudSiren, Lamp> {};
}  // namespace

TEST_F(HandleTest, ComponentsAreFoundByExactAndByBaseType) {
  GameObject* car = GameObject::Create("Car");
  auto* loud = car->AddComponent<LoudSiren>();
  auto* siren = car->AddComponent<Siren>();
  EXPECT_EQ(car->GetComponent<Siren>(), siren);
  EXPECT_EQ(car->GetComponent<Siren>()->volume, 11);
  EXPECT_EQ(car->GetComponent<Siren>()->label, 7);
  EXPECT_EQ(car->GetComponent<Lamp>(), loud) << "a derived class counts as its base";
  EXPECT_EQ(car->GetComponents<Siren>(), (std::vector<Siren*>{siren}));
  EXPECT_EQ(GameObject::Create("Bare")->GetComponent<Siren>(), nullptr);
}

TEST_F(HandleTest, SendMessageReachesEveryComponentThatHandlesIt) {
  struct Listener : engine::ComponentOf<Listener> {
    int received = 0;
    void OnMessage(std::string_view name, const std::any& arg) override {
      // The cast throws if the argument holds another type, so senders of this message must pass
      // an int.
      if (name == "ApplyDamage") received += std::any_cast<int>(arg);
    }
  };
  GameObject* go = GameObject::Create("Target");
  auto* first = go->AddComponent<Listener>();
  auto* second = go->AddComponent<Listener>();
  go->AddComponent<Recorder>();
  go->SendMessage("ApplyDamage", 5);
  // A name that no Listener handles leaves the totals at 5.
  go->SendMessage("Unknown", 1);
  EXPECT_EQ(first->received, 5);
  EXPECT_EQ(second->received, 5);
}
