/*
 * Reads JSON into the described fields of a sample component, writes them back and lists them.
 * DescribeFields builds the table, Read looks an entry up by name, and Below turns object paths
 * into objects and back, so references can be tested without a real prefab. Values of the wrong
 * shape must end in a FieldError with the component left as it was.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/core/FieldTable.h"
#include "platform/gfx/Color.h"

using engine::GameObject;
using engine::Ref;
using nlohmann::json;

namespace {
enum class Mode { Calm = 0, Chase = 1 };

struct Siren : engine::ComponentOf<Siren> {
  float volume = 1.0f;
  std::vector<int> layers;
  engine::Color color;
  engine::Vec3 offset{0.0f};
  Mode mode = Mode::Calm;
  Ref<GameObject> light;
  int setterCalls = 0;

  float range() const { return m_range; }
  // Counts its calls so a test can tell a write through the setter from a direct one.
  void SetRange(float range) {
    m_range = range;
    ++setterCalls;
  }

  // The order of these calls is the order of the listing: volume is entry 0 and light entry 5.
  static void DescribeFields(engine::FieldTable& fields) {
    fields.Add("volume", &Siren::volume);
    fields.Add("layers", &Siren::layers);
    fields.Add("color", &Siren::color);
    fields.Add("offset", &Siren::offset);
    fields.Add("mode", &Siren::mode);
    fields.Add("light", &Siren::light);
    fields.Add("range", &Siren::range, &Siren::SetRange);
  }

 private:
  float m_range = 10.0f;
};

// Resolves paths below one root, as a prefab does.
struct Below : engine::FieldReadContext, engine::FieldWriteContext {
  explicit Below(GameObject& r) : root(r) {}
  // An empty path means the root itself. An unknown path throws the same error type as a badly
  // shaped value, so callers have one failure to handle.
  GameObject* ResolveObject(const json& reference) const override {
    const std::string path = reference.get<std::string>();
    GameObject* found = path.empty() ? &root : root.FindChild(path);
    if (!found) throw engine::FieldError("no object at \"" + path + "\"");
    return found;
  }
  // None of the described fields refers to a component, so there is nothing to look up.
  engine::Component* FindComponent(const GameObject&, std::string_view) const override {
    return nullptr;
  }
  json NameOf(const GameObject& object) const override { return object.name(); }
  std::string TypeNameOf(const engine::Component&) const override { return "Siren"; }
  GameObject& root;
};

// The result of Find is used directly, so name must be one that DescribeFields added.
void Read(Siren& siren, const char* name, const json& value, const Below& ctx) {
  siren.Fields().Find(name)->read(siren, value, ctx);
}
}  // namespace

class FieldTableTest : public EngineTest {};

TEST_F(FieldTableTest, ReadsAndWritesEveryKindOfField) {
  GameObject* car = engine().CreateTemplate("Car");
  GameObject::Create("Lamp", car);
  auto* siren = car->AddComponent<Siren>();
  const Below ctx(*car);
  const json values = {{"volume", 0.5},       {"layers", {8, 12}}, {"color", "#ff0000"},
                       {"offset", {1, 2, 3}}, {"mode", 1},         {"light", "Lamp"},
                       {"range", 25.0}};
  // A json object iterates in key order, not in the order written above, so no field may depend on
  // another having been read first.
  for (const auto& [name, value] : values.items()) Read(*siren, name.c_str(), value, ctx);

  EXPECT_FLOAT_EQ(siren->volume, 0.5f);
  EXPECT_EQ(siren->layers, (std::vector<int>{8, 12}));
  EXPECT_EQ(siren->color, engine::Color(1, 0, 0));
  EXPECT_EQ(siren->offset, engine::Vec3(1, 2, 3));
  EXPECT_EQ(siren->mode, Mode::Chase);
  EXPECT_EQ(siren->light.Get(), car->FindChild("Lamp"));
  EXPECT_EQ(siren->setterCalls, 1) << "a getter/setter field is written through its setter";

  json written = siren->Fields().Write(*siren, ctx);
  EXPECT_EQ(written["light"], "Lamp");
  // The colour came in as six hex digits and goes out as four numbers, with alpha filled in as 1.
  EXPECT_EQ(written["color"], json({1.0, 0.0, 0.0, 1.0}));
  EXPECT_EQ(written["range"], 25.0);
}

TEST_F(FieldTableTest, AValueOfTheWrongShapeIsAFieldErrorAndChangesNothing) {
  GameObject* car = engine().CreateTemplate("Car");
  auto* siren = car->AddComponent<Siren>();
  const Below ctx(*car);
  struct Case {
    const char* field;
    json value;
  };
  // The wrong shapes are text for a number, a number for a list, too few hex digits, two parts for
  // a three-part vector, an enum by name instead of number, a path to no object, and an object for
  // a number.
  const Case cases[] = {{"volume", "loud"},   {"layers", 3},     {"color", "#12"},
                        {"offset", {1, 2}},   {"mode", "Chase"}, {"light", "Missing/Lamp"},
                        {"range", {{"a", 1}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_THROW(Read(*siren, c.field, c.value, ctx), engine::FieldError);
  }
  EXPECT_FLOAT_EQ(siren->volume, 1.0f);
  EXPECT_FLOAT_EQ(siren->range(), 10.0f);
  EXPECT_FALSE(siren->light);
}

TEST_F(FieldTableTest, TheListingShowsValuesAndMarksReferences) {
  GameObject* car = engine().CreateTemplate("Car");
  auto* siren = car->AddComponent<Siren>();
  siren->light = GameObject::Create("Lamp", car);
  const auto listing = engine::ListFields(*siren);
  // setterCalls is not described, so it does not appear among the seven.
  ASSERT_EQ(listing.size(), 7u);
  EXPECT_EQ(listing[0].name, "volume");
  // Values are shown as JSON text, which is why the number keeps its decimal and the reference
  // below has quotes.
  EXPECT_EQ(listing[0].value, "1.0");
  EXPECT_FALSE(listing[0].isReference);
  EXPECT_EQ(listing[5].name, "light");
  EXPECT_EQ(listing[5].value, "\"Lamp\"");
  EXPECT_TRUE(listing[5].isReference);
}
