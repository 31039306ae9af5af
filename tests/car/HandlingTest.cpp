#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "EngineFixture.h"
#include "HandlingDrives.h"
#include "base/EventManager.h"
#include "car/CarMovement.h"
#include "content/CarTemplates.h"
#include "platform/core/Assets.h"
#include "platform/core/Prefabs.h"

// Every car template drives through the scripted manoeuvres as its reference trace records,
// within tolerances a player would not feel. The references are today's handling; rewrite them
// only for a change of handling meant as such:
//
//   SIRENS_WRITE_HANDLING=1 build/tests/game_tests --gtest_filter='Handling*'

namespace {

using handling::Manoeuvre;
using handling::ManoeuvreInfo;

constexpr const char* kRammer = "PolicePatrol";  // the police car met most

bool Writing() {
  const char* write = std::getenv("SIRENS_WRITE_HANDLING");
  return write && *write && std::string(write) != "0";
}

// The car prefabs that are driven: those no other car prefab builds on (the bases Car,
// PlayerCar and PoliceCar are only parts of them).
std::vector<std::string> CarPrefabs() {
  const auto folder = std::filesystem::path(SIRENS_SOURCE_DIR) / "assets" / "Prefabs" / "Cars";
  std::set<std::string> names, bases;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".json") continue;
    names.insert(entry.path().stem().string());
    std::ifstream in(entry.path());
    const auto prefab = nlohmann::json::parse(in, nullptr, false);
    if (prefab.is_object() && prefab.contains("prefab"))
      bases.insert(std::filesystem::path(prefab["prefab"].get<std::string>()).filename());
  }
  std::vector<std::string> out;
  for (const std::string& name : names)
    if (!bases.contains(name)) out.push_back(name);
  return out;
}

const handling::TraceFile& References(const ManoeuvreInfo& manoeuvre) {
  static std::map<Manoeuvre, handling::TraceFile> loaded;
  auto it = loaded.find(manoeuvre.id);
  if (it == loaded.end()) {
    const auto file = handling::ReferenceFolder() / (std::string(manoeuvre.name) + ".trace");
    it = loaded.emplace(manoeuvre.id, handling::ReadTraces(file)).first;
  }
  return it->second;
}

class HandlingTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Assets::Clear();
  }
  void TearDown() override {
    engine::Assets::Clear();
    EngineTest::TearDown();
  }

  // A fresh engine with the car templates, so that every drive starts from the same state
  // whatever ran before it.
  void FreshWorld() {
    RestartEngine();
    engine::Random::InitState(12345);
    engine::GameObject::Create("EventManager")->AddComponent<EventManager>();
    content::BuildCarTemplates();
  }

  static engine::GameObject* Template(const std::string& name) {
    return engine::Prefabs::Load("Cars/" + name);
  }

  handling::Trace Drive(const std::string& car, Manoeuvre manoeuvre,
                        const engine::Vec3& start = engine::Vec3(0.0f)) {
    FreshWorld();
    return handling::Drive(engine(), *Template(car), manoeuvre, *Template(kRammer), start);
  }

  // What differs from the car's references, one line per trait, each led by its manoeuvre.
  static std::vector<std::string> Compare(const std::string& car,
                                          const std::function<handling::Trace(Manoeuvre)>& drive) {
    std::vector<std::string> out;
    for (const ManoeuvreInfo& manoeuvre : handling::Manoeuvres()) {
      const handling::TraceFile& references = References(manoeuvre);
      const auto reference = references.find(car);
      if (reference == references.end()) {
        out.push_back(std::string(manoeuvre.name) + ": no reference trace");
        continue;
      }
      for (const std::string& difference :
           handling::Differences(manoeuvre.id, reference->second, drive(manoeuvre.id)))
        out.push_back(std::string(manoeuvre.name) + ": " + difference);
    }
    return out;
  }

  static std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += "\n  " + line;
    return out;
  }
};

class HandlingOfEveryCar : public HandlingTest,
                           public ::testing::WithParamInterface<std::string> {};

TEST_P(HandlingOfEveryCar, DrivesAsRecorded) {
  if (Writing()) GTEST_SKIP() << "writing the references";
  const std::string car = GetParam();
  const auto differences = Compare(car, [&](Manoeuvre m) { return Drive(car, m); });
  EXPECT_TRUE(differences.empty()) << car << " handles differently:" << Lines(differences);
}

INSTANTIATE_TEST_SUITE_P(Handling, HandlingOfEveryCar, ::testing::ValuesIn(CarPrefabs()),
                         [](const auto& info) { return info.param; });

// A copy of a template with other driving values, or the same car started elsewhere, and whether
// the comparison must flag it. Headings off the world's axes are not alike today: the ground's
// friction acts along the two world axes, so a car going diagonally is held back harder.
struct Change {
  std::string car;
  std::string what;
  float grip;   // factor on both tire frictions
  float power;  // factor on both engine forces
  engine::Vec3 start;
  float heading;
  bool felt;  // a player would feel it, so the comparison must fail
};

TEST_F(HandlingTest, ComparisonCatchesAChangedCarAndPassesTheSameCarElsewhere) {
  if (Writing()) GTEST_SKIP() << "writing the references";
  const engine::Vec3 origin(0.0f), elsewhere(37.5f, 0.0f, 45.0f);
  const Change changes[] = {
      {"KorvoMamba", "grip -10 %", 0.9f, 1.0f, origin, 0.0f, true},
      {"KorvoMamba", "engine force -10 %", 1.0f, 0.9f, origin, 0.0f, true},
      {"PolicePatrol", "grip +10 %", 1.1f, 1.0f, origin, 0.0f, true},
      {"PolicePatrol", "engine force +10 %", 1.0f, 1.1f, origin, 0.0f, true},
      {"KorvoMamba", "started elsewhere on the ground", 1.0f, 1.0f, elsewhere, 0.0f, false},
      {"PolicePatrol", "started elsewhere on the ground", 1.0f, 1.0f, elsewhere, 0.0f, false},
      {"SolarisHalo", "started a quarter turn round", 1.0f, 1.0f, origin, 90.0f, false},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.car + ", " + change.what);
    // Kept for the copies' lifetime: the movement refers to them.
    EngineProperty engineProps;
    TiresProperty tiresProps;
    SteeringProperty steeringProps;
    const auto differences = Compare(change.car, [&](Manoeuvre m) {
      FreshWorld();
      const engine::GameObject* original = Template(change.car);
      engine::GameObject* copy =
          engine::Prefabs::Build(change.car + " (changed)", engine::Prefabs::Write(*original),
                                 "a changed copy of " + change.car);
      const CarMovement* from = original->GetComponent<CarMovement>();
      engineProps = *from->engineProperty();
      engineProps.MaxPower *= change.power;
      engineProps.SlippingPower *= change.power;
      tiresProps = *from->tiresProperty();
      tiresProps.Friction *= change.grip;
      tiresProps.SlippingFriction *= change.grip;
      steeringProps = *from->steeringProperty();
      copy->GetComponent<CarMovement>()->SetProperties(engineProps, tiresProps, steeringProps);
      return handling::Drive(engine(), *copy, m, *Template(kRammer), change.start, change.heading);
    });
    if (change.felt) {
      EXPECT_FALSE(differences.empty()) << "the change went unnoticed";
    } else {
      EXPECT_TRUE(differences.empty()) << "flagged:" << Lines(differences);
    }
    // Which traits noticed, for the record.
    RecordProperty(change.car + " " + change.what, Lines(differences));
  }
}

// Not a check: rewrites the reference traces of every car from today's build.
TEST_F(HandlingTest, WriteReferences) {
  if (!Writing()) GTEST_SKIP() << "set SIRENS_WRITE_HANDLING=1 to rewrite the references";
  std::filesystem::create_directories(handling::ReferenceFolder());
  for (const ManoeuvreInfo& manoeuvre : handling::Manoeuvres()) {
    handling::TraceFile traces;
    for (const std::string& car : CarPrefabs()) traces[car] = Drive(car, manoeuvre.id);
    handling::WriteTraces(handling::ReferenceFolder() / (std::string(manoeuvre.name) + ".trace"),
                          manoeuvre, traces);
  }
}

}  // namespace
