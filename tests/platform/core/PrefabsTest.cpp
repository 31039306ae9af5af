/*
 * Tests how JSON prefabs become templates, how a JSON list of roots becomes a scene, and how a
 * tree is written back as JSON. The fixture points the asset root at its own folder and registers
 * the component types that the texts name; a type has to be registered before a text using it is
 * built. Load returns a template that the engine then finds by name, Instantiate makes a live copy
 * of it, and Build takes JSON directly. Much of the checking follows references: a path must lead
 * into the same tree, a prefab reference to that prefab's template. Bad input must end in an
 * AssetError.
 */
#include "platform/core/Prefabs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "EngineFixture.h"
#include "platform/core/Assets.h"
#include "platform/core/ComponentTypes.h"
#include "platform/core/FieldTable.h"
#include "platform/gfx/MeshRenderer.h"
#include "platform/physics/SphereCollider.h"

using engine::GameObject;
using engine::Ref;
using nlohmann::json;

namespace {
// Points at another object, at a renderer and at another prefab's root.
struct Spawner : engine::ComponentOf<Spawner> {
  // In JSON this is a path such as "Lamps/Left"; look adds the component's type after a colon, and
  // loot names a prefab in an object of its own.
  Ref<GameObject> marker;
  Ref<engine::MeshRenderer> look;
  Ref<GameObject> loot;
  int count = 1;
  static void DescribeFields(engine::FieldTable& fields) {
    fields.Add("marker", &Spawner::marker);
    fields.Add("look", &Spawner::look);
    fields.Add("loot", &Spawner::loot);
    fields.Add("count", &Spawner::count);
  }
};

struct Waker : engine::ComponentOf<Waker> {
  // Static, so labels stay from one use to the next until a test clears it.
  static inline std::vector<std::string> log;  // labels, in the order they woke
  std::string label;
  // Records the label as it is at this moment: a field set only after Awake would show up as an
  // empty string.
  void Awake() override { log.push_back(label); }
  static void DescribeFields(engine::FieldTable& fields) { fields.Add("label", &Waker::label); }
};
}  // namespace

class PrefabsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::ComponentTypes::Register<Spawner>("Spawner");
    engine::ComponentTypes::Register<engine::MeshRenderer>("MeshRenderer");
    engine::ComponentTypes::Register<engine::SphereCollider>("SphereCollider");
    std::filesystem::create_directories(folder() / "assets" / "Prefabs");
    // Load looks for "Prefabs/<name>.json" below this root, which is the folder that Write fills.
    engine::Assets::SetRoot(folder() / "assets");
    // The prefab most tests build on. Its tag, layer 11, radius 0.35 and the scale of Look are the
    // values that later checks expect to be kept or overridden.
    Write("Gem", R"({"tag": "Gem", "layer": 11, "components": [
                       {"type": "SphereCollider", "fields": {"radius": 0.35, "isTrigger": true}}],
                     "children": [{"name": "Look", "scale": [0.9, 0.25, 0.9], "components": [
                       {"type": "MeshRenderer", "fields": {"mesh": "Sphere",
                         "material": {"color": "#3fd0e0", "shading": "Emissive"}}}]}]})");
  }
  // The asset root outlives the fixture, so it is pointed back at the source tree's assets for the
  // tests that follow.
  void TearDown() override {
    engine::Assets::SetRoot(std::filesystem::path(SIRENS_SOURCE_DIR) / "assets");
    EngineTest::TearDown();
  }
  void Write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // Load reads it. Writing the same name again replaces the file.
    std::ofstream(folder() / "assets" / "Prefabs" / (name + ".json")) << text;
  }
};

TEST_F(PrefabsTest, BuildsATemplateWithReferencesAndNestedPrefabs) {
  // The root's component names objects further down the tree, so its references can be resolved
  // only once those objects are built.
  Write("Cop", R"({"components": [{"type": "Spawner", "fields": {
                     "marker": "Lamps/Left", "look": "Lamps/Left:MeshRenderer",
                     "loot": {"prefab": "Gem"}, "count": 3}}],
                   "children": [
                     {"name": "Lamps", "position": [0, 1.5, 0], "children": [
                       {"name": "Left", "components": [{"type": "MeshRenderer"}]}]},
                     {"prefab": "Gem", "name": "Badge", "layer": 2,
                      "overrides": {"Look": {"MeshRenderer": {"castShadows": false}}}}]})");
  GameObject* cop = engine::Prefabs::Load("Cop");
  ASSERT_NE(cop, nullptr);
  EXPECT_EQ(engine().FindTemplate("Cop"), cop);
  EXPECT_EQ(engine::Prefabs::Load("Cop"), cop) << "loaded once";

  auto* spawner = cop->GetComponent<Spawner>();
  GameObject* left = cop->FindChild("Lamps/Left");
  EXPECT_EQ(spawner->marker.Get(), left);
  EXPECT_EQ(spawner->look.Get(), left->GetComponent<engine::MeshRenderer>());
  // Loading Cop has also loaded Gem as a template of its own, and the reference points there, not
  // at the Badge instance.
  EXPECT_EQ(spawner->loot.Get(), engine().FindTemplate("Gem"));
  EXPECT_EQ(spawner->count, 3);
  EXPECT_FLOAT_EQ(cop->FindChild("Lamps")->transform().localPosition().y, 1.5f);

  GameObject* badge = cop->FindChild("Badge");
  ASSERT_NE(badge, nullptr) << "the instance takes the name given";
  // The instance gave no tag, so the prefab's is kept, while its layer 2 replaces the prefab's 11.
  EXPECT_EQ(badge->tag(), "Gem");
  EXPECT_EQ(badge->layer(), 2) << "keys on the instance override the prefab's";
  EXPECT_TRUE(badge->isTemplate());
  EXPECT_FLOAT_EQ(badge->GetComponent<engine::SphereCollider>()->radius(), 0.35f);
  EXPECT_FALSE(badge->FindChild("Look")->GetComponent<engine::MeshRenderer>()->castShadows);
  EXPECT_EQ(badge->FindChild("Look")->GetComponent<engine::MeshRenderer>()->mesh,
            engine::MeshKind::Sphere);
  EXPECT_TRUE(engine()
                  .FindTemplate("Gem")
                  ->FindChild("Look")
                  ->GetComponent<engine::MeshRenderer>()
                  ->castShadows)
      << "an override changes the instance only";
  EXPECT_EQ(badge->FindChild("Look")->GetComponent<engine::MeshRenderer>()->sharedMaterial()->color,
            engine::Color::Hex(0x3fd0e0));

  GameObject* copy = engine::Instantiate(*cop);
  // A reference inside the tree moves to the copy's own object, whereas loot, which lies outside
  // it, still points at the shared Gem template.
  EXPECT_EQ(copy->GetComponent<Spawner>()->marker.Get(), copy->FindChild("Lamps/Left"));
  EXPECT_EQ(copy->GetComponent<Spawner>()->loot.Get(), engine().FindTemplate("Gem"));
}

// A window's contents go below an object of its instance; the window prefab itself keeps none.
TEST_F(PrefabsTest, AnInstanceTakesChildrenBelowItsObjects) {
  Write("Window", R"({"children": [{"name": "Body", "children": [{"name": "Frame"}]}]})");
  // The marker's path leads to Text, which is not part of Window and exists only through
  // "childrenOf"; references must be resolved after those children are added.
  Write("Dialog", R"({"components": [{"type": "Spawner", "fields": {"marker": "Window/Body/Text"}}],
                      "children": [{"prefab": "Window", "name": "Window",
                                    "childrenOf": {"Body": [{"name": "Text", "children": [
                                                              {"prefab": "Gem"}]}],
                                                   "": [{"name": "Footer"}]}}]})");
  GameObject* dialog = engine::Prefabs::Load("Dialog");
  GameObject* body = dialog->FindChild("Window/Body");
  ASSERT_NE(body, nullptr);
  ASSERT_EQ(body->children().size(), 2u);
  EXPECT_EQ(body->children()[0]->name(), "Frame") << "the prefab's own children come first";
  EXPECT_EQ(body->children()[1]->name(), "Text");
  // The nested prefab was given no name, so it is found under its prefab's name, "Gem".
  EXPECT_NE(dialog->FindChild("Window/Body/Text/Gem/Look"), nullptr);
  EXPECT_NE(dialog->FindChild("Window/Footer"), nullptr) << "\"\" is the instance's root";
  EXPECT_EQ(dialog->GetComponent<Spawner>()->marker.Get(), body->children()[1].get());
  // Still only Frame: the children were added to the instance, not to the shared Window template.
  EXPECT_EQ(engine().FindTemplate("Window")->FindChild("Body")->children().size(), 1u);

  GameObject* copy = engine::Instantiate(*dialog);
  // Children added through "childrenOf" are copied like the rest, and the reference follows them
  // into the copy.
  EXPECT_EQ(copy->GetComponent<Spawner>()->marker.Get(), copy->FindChild("Window/Body/Text"));
}

// A bad prefab is an asset error naming the file, the object and the field, and leaves no
// template behind.
TEST_F(PrefabsTest, ABadPrefabIsAClearErrorAndLeavesNoTemplate) {
  struct Case {
    const char* text;
    std::vector<std::string> expected;  // parts of the message
  };
  // Every text is saved and loaded as "Bad", which is why a text that names the prefab "Bad"
  // contains itself. Messages give an object by its path below the file's root: "A/B" for a nested
  // child, "Gem/Hat" for something sought inside an instance, "(root)" for the root. In a variant
  // the base's tree is the root, so there the path is "Look" and not "Gem/Look".
  const Case cases[] = {
      {R"({"children": [{"name": "Body", "components": [{"type": "Blob"}]}]})",
       {"object \"Body\"", "unknown component type \"Blob\""}},
      {R"({"components": [{"type": "SphereCollider", "fields": {"radiuss": 1}}]})",
       {"object \"(root)\"", "component SphereCollider", "field \"radiuss\"", "no such field"}},
      {R"({"children": [{"name": "A", "children": [{"name": "B", "components": [
            {"type": "SphereCollider", "fields": {"radius": "big"}}]}]}]})",
       {"object \"A/B\"", "field \"radius\""}},
      {R"({"components": [{"type": "Spawner", "fields": {"marker": "Lamps/Nope"}}]})",
       {"field \"marker\"", "no object at \"Lamps/Nope\""}},
      {R"({"children": [{"name": "M"}], "components": [{"type": "Spawner", "fields":
            {"look": "M"}}]})",
       {"field \"look\"", "no component of the field's type"}},
      {R"({"components": [{"type": "Spawner", "fields": {"loot": {"prefab": "Missing"}}}]})",
       {"field \"loot\"", "Missing.json", "file not found"}},
      {R"({"children": [{"name": "A", "colour": "#fff"}]})",
       {"object \"A\"", "unknown key \"colour\""}},
      {R"({"children": [{"prefab": "Gem", "overrides": {"Hat": {"MeshRenderer": {}}}}]})",
       {"object \"Gem/Hat\"", "no such object"}},
      {R"({"children": [{"prefab": "Gem", "overrides": {"": {"Spawner": {}}}}]})",
       {"object \"Gem\"", "no Spawner"}},
      {R"({"children": [{"prefab": "Bad"}]})", {"prefab \"Bad\"", "contains itself"}},
      {R"({"children": [{"prefab": "Gem", "childrenOf": {"Hat": [{"name": "Feather"}]}}]})",
       {"object \"Gem/Hat\"", "no such object"}},
      {R"({"children": [{"prefab": "Gem", "childrenOf": {"Look": {"name": "Shine"}}}]})",
       {"object \"Gem/Look\"", "children come as a list"}},
      {R"({"children": [{"name": "A", "childrenOf": {"": []}}]})",
       {"object \"A\"", "\"childrenOf\" needs a \"prefab\""}},
      {R"({"layer": 40})", {"\"layer\"", "0 to 31"}},
      {R"({"components": [{"type": "MeshRenderer", "fields": {"mesh": "Blob"}}]})",
       {"field \"mesh\"", "unknown value \"Blob\""}},
      {R"({"children": [{"position": [0, 0, 0]}]})", {"needs a \"name\""}},
      {R"({"children": [{"name": "A", "position": [0, 0]}]})", {"object \"A\"", "\"position\""}},
      {R"([1, 2])", {"(root)", "must be a JSON object"}},
      {R"({"children": [{"name": )", {"malformed JSON", "line 1"}},
      {R"({"prefab": "Bad"})", {"base prefab \"Bad\"", "contains itself"}},
      {R"({"prefab": "Missing"})", {"base prefab \"Missing\"", "file not found"}},
      {R"({"components": [{"type": "Spawner", "fields": {"marker": "/Scene"}}]})",
       {"field \"marker\"", "cannot name scene objects"}},
      {R"({"prefab": "Gem", "overrides": {"Look": {"scale": "wide"}}})",
       {"object \"Look\"", "\"scale\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The same name serves for every case, which works only because a failed load leaves no
    // template: otherwise Load would return the earlier tree and not read the new text.
    Write("Bad", c.text);
    try {
      engine::Prefabs::Load("Bad");
      // Reached only if Load did not throw. An exception of another type is not caught here and
      // fails the test as well.
      ADD_FAILURE() << "loaded";
    } catch (const engine::AssetError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("Bad.json"), std::string::npos) << message;
      for (const std::string& part : c.expected)
        EXPECT_NE(message.find(part), std::string::npos) << message << "\nlacks: " << part;
    }
    EXPECT_EQ(engine().FindTemplate("Bad"), nullptr);
  }
  // Several cases used Gem on their way to the error, and none of them may leave it unusable.
  EXPECT_NE(engine::Prefabs::Load("Gem"), nullptr) << "a good prefab still loads afterwards";
}

// A variant starts as its base's tree (a base may itself be a variant); its overrides change
// fields and placement below, its own components and children come after the base's.
TEST_F(PrefabsTest, AVariantBuildsOnItsBaseWithOverridesAndAdditions) {
  // An entry under "overrides" is keyed by the path of an object; inside it, a component's type
  // leads to fields, while a key such as "position" changes the object's placement.
  Write("BigGem", R"({"prefab": "Gem", "layer": 3,
                      "overrides": {"Look": {"MeshRenderer": {"castShadows": false},
                                             "position": [0, 2, 0]}},
                      "components": [{"type": "Spawner", "fields": {"marker": "Look"}}]})");
  // The empty path is the root. The Spawner changed here was added by BigGem, so a variant's
  // overrides must see the finished tree of its base, additions included.
  Write("HugeGem", R"({"prefab": "BigGem", "scale": [3, 3, 3],
                       "overrides": {"": {"Spawner": {"count": 7}}},
                       "children": [{"name": "Halo"}]})");
  GameObject* huge = engine::Prefabs::Load("HugeGem");
  ASSERT_NE(huge, nullptr);
  EXPECT_EQ(huge->tag(), "Gem") << "kept from the base";
  // From BigGem, the nearer base, and not the 11 that Gem gives.
  EXPECT_EQ(huge->layer(), 3);
  EXPECT_EQ(huge->transform().localScale(), engine::Vec3(3.0f));
  EXPECT_FLOAT_EQ(huge->GetComponent<engine::SphereCollider>()->radius(), 0.35f);
  GameObject* look = huge->FindChild("Look");
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->transform().localPosition(), engine::Vec3(0, 2, 0));
  // Only the position was overridden, so the scale still comes from Gem, two levels down.
  EXPECT_EQ(look->transform().localScale(), engine::Vec3(0.9f, 0.25f, 0.9f));
  EXPECT_FALSE(look->GetComponent<engine::MeshRenderer>()->castShadows);
  auto* spawner = huge->GetComponent<Spawner>();
  ASSERT_NE(spawner, nullptr);
  EXPECT_EQ(spawner->marker.Get(), look);
  // Replaces the default of 1, while the marker that BigGem set on the same component stays as it
  // was.
  EXPECT_EQ(spawner->count, 7);
  // Look from Gem, then Halo from HugeGem.
  ASSERT_EQ(huge->childCount(), 2u);
  EXPECT_EQ(huge->children().back()->name(), "Halo");
  EXPECT_EQ(engine().FindTemplate("Gem"), nullptr) << "the base is read, not built";
  // An instance's override may place an object below it too.
  Write("Case",
        R"({"children": [{"prefab": "Gem", "overrides": {"Look": {"rotation": [0, 90, 0]}}}]})");
  const GameObject* inCase = engine::Prefabs::Load("Case")->FindChild("Gem/Look");
  // Angles in the files are degrees. The quaternions are compared exactly, so the expected one is
  // normalized as well.
  EXPECT_EQ(inCase->transform().localRotation(), glm::normalize(engine::Euler(0, 90, 0)));
}

TEST_F(PrefabsTest, WrittenTreesReadBackTheSame) {
  GameObject* gem = engine::Prefabs::Load("Gem");
  gem->FindChild("Look")->transform().SetLocalRotation(engine::Euler(0, 0, 90));
  GameObject* hub = GameObject::Create("Hub", gem);
  // Angles like these may not come back from Euler form bit for bit. The exact comparison below
  // requires that whatever form is written restores the same quaternion.
  hub->transform().SetLocalRotation(engine::Euler(10.3f, 20.7f, 0.1f));
  auto* spawner = gem->AddComponent<Spawner>();
  spawner->marker = hub;
  // The round trip also has to cope with a reference to the tree's own root.
  spawner->loot = gem;
  const json written = engine::Prefabs::Write(*gem);
  // Index 1 because the SphereCollider from the file comes first and the added Spawner after it.
  // The reference is written as a path from the root, so "Hub" and not "Gem/Hub".
  EXPECT_EQ(written["components"][1]["fields"]["marker"], "Hub");
  EXPECT_EQ(written["children"][0]["rotation"], json({0.0, 0.0, 90.0})) << "Euler where exact";

  // Built under another name, so it stands beside the Gem template instead of competing with it.
  GameObject* copy = engine::Prefabs::Build("GemCopy", written, "GemCopy.json");
  // Equal although the roots are called Gem and GemCopy, so the written form does not hold the
  // root's name.
  EXPECT_EQ(engine::Prefabs::Write(*copy), written);
  EXPECT_EQ(copy->FindChild("Hub")->transform().localRotation(), hub->transform().localRotation());
  EXPECT_EQ(copy->GetComponent<Spawner>()->marker.Get(), copy->FindChild("Hub"));
}

// A scene's roots come in the order listed, code parts among them, and each wakes with its
// fields already set.
TEST_F(PrefabsTest, ScenesBuildRootsInOrderWithCodeParts) {
  engine::ComponentTypes::Register<Waker>("Waker");
  // The list is static and is compared as a whole below, so it has to start empty.
  Waker::log.clear();
  const json objects = json::parse(R"([
      {"name": "First", "components": [{"type": "Waker", "fields": {"label": "first"}}]},
      {"code": "Middle"},
      {"prefab": "Gem", "name": "Loot", "position": [1, 0, 2],
       "overrides": {"": {"SphereCollider": {"radius": 2}}}},
      {"name": "Asleep", "active": false},
      {"name": "Pointer", "components": [{"type": "Spawner", "fields": {
         "marker": "/Loot/Look", "look": "/Loot/Look:MeshRenderer"}}]}])");
  // The last argument maps the name of a code part to the function run in its place in the list.
  // This one writes to the same log as Waker, which makes the order between built roots and code
  // visible.
  engine::Prefabs::BuildScene(objects, "Test.json",
                              {{"Middle", [] { Waker::log.push_back("code"); }}});
  // Had First woken before its fields were set, its entry would be an empty string; had code parts
  // run ahead of the roots, "code" would come first.
  EXPECT_EQ(Waker::log, (std::vector<std::string>{"first", "code"}));
  GameObject* loot = engine().Find("Loot");
  ASSERT_NE(loot, nullptr);
  EXPECT_TRUE(loot->activeInHierarchy());
  // The override under the empty path reaches the instance's root only: 2 here, still 0.35 in the
  // Gem template.
  EXPECT_FLOAT_EQ(loot->GetComponent<engine::SphereCollider>()->radius(), 2.0f);
  EXPECT_FLOAT_EQ(engine().FindTemplate("Gem")->GetComponent<engine::SphereCollider>()->radius(),
                  0.35f);
  const auto& all = engine().objects();
  const auto asleep = std::find_if(all.begin(), all.end(),
                                   [](const GameObject* o) { return o->name() == "Asleep"; });
  ASSERT_NE(asleep, all.end());
  EXPECT_FALSE((*asleep)->activeSelf());
  // A root names objects below the roots listed before it.
  const auto* pointer = engine().Find("Pointer")->GetComponent<Spawner>();
  // A leading slash starts the path at a scene root. Prefabs may not use this form, as one of the
  // bad prefabs shows.
  EXPECT_EQ(pointer->marker.Get(), loot->FindChild("Look"));
  EXPECT_EQ(pointer->look.Get(), loot->FindChild("Look")->GetComponent<engine::MeshRenderer>());

  // Each pair holds a scene and a part of its message. In the last one the root named by the
  // reference comes later in the list, and references reach only roots that are already built.
  const std::pair<const char*, const char*> bad[] = {
      {R"([{"code": "Nowhere"}])", "code part \"Nowhere\""},
      {R"([{"name": "X", "components": [{"type": "Waker", "fields": {"label": 3}}]}])",
       "root \"X\": object \"(root)\", component Waker, field \"label\""},
      {R"([{"prefab": "Missing"}])", "Missing.json"},
      {R"([{"name": "X", "components": [{"type": "Spawner", "fields": {"marker": "/Later"}}]},
           {"name": "Later"}])",
       "no scene object at \"/Later\""},
  };
  for (const auto& [text, expected] : bad) {
    try {
      // No code parts are passed, so the name "Nowhere" has nothing to run.
      engine::Prefabs::BuildScene(json::parse(text), "Test.json", {});
      ADD_FAILURE() << text;
    } catch (const engine::AssetError& e) {
      // The message must name the scene as well as the detail, so that a fault inside a root can
      // be traced to its file.
      EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("scene Test.json"), std::string::npos) << e.what();
    }
  }
}
