#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/device/Device.h"
#include "platform/device/Settings.h"

// A fresh engine with its own config and data folders and a seeded random source. After the
// test the engine is torn down and no event may keep a binding.
class EngineTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_folder = std::filesystem::temp_directory_path() / "sirens-tests" /
               (std::string(info->test_suite_name()) + "." + info->name());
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
    engine::Settings::Reload();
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
