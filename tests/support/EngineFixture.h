#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>

#include "TestsFolder.h"
#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/device/Device.h"
#include "platform/device/Settings.h"

// A moment in local time, for pinning the wall clock (save stamps, day keys).
inline std::chrono::system_clock::time_point LocalTime(int year, int month, int day, int hour) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

// A fresh engine with its own config and data folders and a seeded random source. After the
// test the engine is torn down and no event may keep a binding.
class EngineTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_folder = TestsFolder() / (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(m_folder);
    engine::Device::SetConfigFolder(m_folder / "config");
    engine::Device::SetPersistentDataPath(m_folder / "data");
    engine::Settings::Reload();
    engine::Random::InitState(12345);
    m_engine = std::make_unique<engine::Engine>();
  }

  void TearDown() override {
    m_engine.reset();
    EXPECT_EQ(engine::EventBase::TotalBindings(), 0u) << "a test left event bindings behind";
    engine::EventBase::ClearAll();
  }

  void Frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) m_engine->Frame(dt);
  }

  // A new engine in place of the current one (time and accumulators start again).
  void RestartEngine() {
    m_engine.reset();
    m_engine = std::make_unique<engine::Engine>();
  }

  engine::Engine& engine() { return *m_engine; }
  const std::filesystem::path& folder() const { return m_folder; }

 private:
  std::filesystem::path m_folder;
  std::unique_ptr<engine::Engine> m_engine;
};
