/*
 * Exercises asset loading against a small folder that SetUp writes to disk before pointing the
 * asset root at it. The tests then load by path or by folder and check sharing, order, error texts
 * and the case of no root at all. The root is set through a static call, so TearDown has to put
 * the usual one back.
 */
#include "platform/core/Assets.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "EngineFixture.h"

namespace {
struct Gadget {
  std::string name;
  int level = 0;
};
// A missing or non-string name throws, which is what WrongType.json relies on; a missing level
// reads as 0.
void from_json(const nlohmann::json& j, Gadget& g) {
  g.name = j.at("name").get<std::string>();
  g.level = j.value("level", 0);
}
}  // namespace

class AssetsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    root = folder() / "assets";
    std::filesystem::create_directories(root / "Gadgets");
    // Written second-before-first, so creation order cannot pass for name order.
    Write("Gadgets/b_second.json", R"({"name": "B", "level": 2})");
    Write("Gadgets/a_first.json", R"({"name": "A"})");
    Write("Gadgets/notes.txt", "not an asset");
    // The stray comma on the third line sits in column 12, after two spaces, the quoted key, a
    // colon and a space.
    Write("Broken.json", "{\n  \"name\": \"X\",\n  \"level\": ,\n}");
    Write("WrongType.json", R"({"name": 5})");
    engine::Assets::SetRoot(root);
  }
  void TearDown() override {
    engine::Assets::SetRoot(std::filesystem::path(SIRENS_SOURCE_DIR) / "assets");
    EngineTest::TearDown();
  }
  void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
  std::filesystem::path root;
};

TEST_F(AssetsTest, OneSharedInstancePerPath) {
  Gadget* a = engine::Assets::Load<Gadget>("Gadgets/a_first");
  a->level = 7;  // a run-time field every holder sees
  EXPECT_EQ(engine::Assets::Load<Gadget>("Gadgets/a_first")->level, 7);
  // A leading slash and the extension still lead to the same instance.
  EXPECT_EQ(engine::Assets::Load<Gadget>("/Gadgets/a_first.json"), a);
}

TEST_F(AssetsTest, FolderLoadsInFileNameOrder) {
  const auto all = engine::Assets::LoadAll<Gadget>("Gadgets/");
  // notes.txt is passed over, leaving two of the three files.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->name, "A");
  EXPECT_EQ(all[1]->name, "B");
  EXPECT_TRUE(engine::Assets::LoadAll<Gadget>("Nothing").empty());
}

TEST_F(AssetsTest, BadAssetsGiveClearErrors) {
  struct Case {
    const char* path;
    const char* expected;
  };
  for (const Case& c : {Case{"Missing", "Missing.json: file not found"},
                        Case{"Broken", "Broken.json: malformed JSON at line 3, column 12"},
                        Case{"WrongType", "WrongType.json"}}) {
    try {
      engine::Assets::Load<Gadget>(c.path);
      ADD_FAILURE() << c.path << " loaded";
    } catch (const engine::AssetError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
}

// A game that found no assets folder never reads a file relative to where it was started.
TEST_F(AssetsTest, WithoutAnAssetsFolderNothingIsReadFromTheCurrentFolder) {
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(root);  // holds Gadgets/a_first.json
  engine::Assets::SetRoot({});
  EXPECT_FALSE(engine::Assets::Exists("Gadgets/a_first"));
  EXPECT_TRUE(engine::Assets::List("Gadgets").empty());
  EXPECT_THROW(engine::Assets::ReadJson("Gadgets/a_first"), engine::AssetError);
  // The current folder belongs to the whole process, so it is put back for later tests.
  std::filesystem::current_path(cwd);
}
