/*
 * Checks that state kept outside the engine object does not carry over from one engine to the
 * next. The single test changes clock, input, scenes, assets, settings, random numbers and more,
 * restarts the engine, then expects start-up values. Only the configuration folder is meant to
 * survive.
 */
#include "platform/core/ProcessState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "EngineFixture.h"
#include "platform/core/Assets.h"
#include "platform/core/Time.h"
#include "platform/device/Application.h"
#include "platform/device/InputBindings.h"
#include "platform/device/Settings.h"
#include "platform/device/WallClock.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"

namespace {
struct Counter {
  int value = 0;
};
// The JSON library finds this by argument type when Counter is loaded as an asset; a missing
// "value" key throws.
void from_json(const nlohmann::json& j, Counter& c) { c.value = j.at("value").get<int>(); }

// Makes a real collider to learn the next id, so every call uses one up.
uint32_t NextColliderId() {
  return engine::GameObject::Create("Probe")->AddComponent<engine::BoxCollider>()->physicsId();
}
}  // namespace

class ProcessStateTest : public EngineTest {
 protected:
  void TearDown() override {
    engine::Assets::SetRoot(std::filesystem::path(SIRENS_SOURCE_DIR) / "assets");
    EngineTest::TearDown();
  }
};

// Everything the first engine leaves in process-wide state is gone when the second one starts.
TEST_F(ProcessStateTest, ASecondEngineStartsClean) {
  std::filesystem::create_directories(folder() / "assets");
  std::ofstream(folder() / "assets" / "Counter.json") << R"({"value": 1})";
  engine::Assets::SetRoot(folder() / "assets");

  const uint32_t firstColliderId = NextColliderId();
  // The first number from seed 1, which the global generator must give again after the restart.
  const uint32_t firstRandom = engine::Random(1).NextUInt();
  for (int i = 0; i < 30; ++i) engine().Frame(kFrame);
  engine::Time::timeScale = 0.5f;
  engine::Input::state().SetKey(engine::Key::Left, true);
  engine::Engine::RegisterScene("ProcessStateTest/Scene", [] {});
  engine::Assets::Load<Counter>("Counter")->value = 99;  // a run-time change to the shared copy
  engine::Settings::SetInt("Volume", 3);
  // With the file left in place, a reload would find the key and hide whether the cache had been
  // dropped.
  std::filesystem::remove(engine::Settings::FilePath());  // only the cache still has it
  engine::WallClock::Pin(LocalTime(2024, 3, 7, 12));
  // Moves the global generator on, so that one left as it was would give a later number of its
  // sequence.
  engine::Random::Global().NextUInt();
  engine::Application::Quit();
  engine::InputBindings::BeginCapture(engine::InputAction::Fire,
                                      engine::InputBindings::Device::Keyboard);

  RestartEngine();

  EXPECT_EQ(engine::Time::time, 0.0);
  EXPECT_EQ(engine::Time::frameCount, 0u);
  EXPECT_EQ(engine::Time::timeScale, 1.0f);
  EXPECT_FALSE(engine::Input::GetKey(engine::Key::Left));
  EXPECT_FALSE(engine::Engine::HasScene("ProcessStateTest/Scene"));
  EXPECT_EQ(engine::Assets::Load<Counter>("Counter")->value, 1) << "read from the file again";
  EXPECT_FALSE(engine::Settings::HasKey("Volume")) << "read from the (now empty) folder again";
  EXPECT_NE(engine::WallClock::Now(), LocalTime(2024, 3, 7, 12));
  EXPECT_EQ(engine::Random::Global().NextUInt(), firstRandom) << "the start-up seed";
  // Equal only if the id counter starts over, since the first engine had already handed this id
  // out.
  EXPECT_EQ(NextColliderId(), firstColliderId);
  EXPECT_FALSE(engine::Application::TakeQuitRequest());
  EXPECT_FALSE(engine::InputBindings::capture());
  EXPECT_EQ(engine::Device::ConfigFolder(), folder() / "config") << "configuration stays";
}
