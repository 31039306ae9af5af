/*
 * Stores settings, reloads them and checks that values and their types come back. It also checks
 * that a damaged file is put aside and defaults are used, and that the file helpers replace whole
 * files and report failure.
 */
#include "platform/device/Settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "EngineFixture.h"
#include "platform/device/Files.h"

using engine::Settings;

class SettingsTest : public EngineTest {};

TEST_F(SettingsTest, ValuesPersistWithTheirTypes) {
  EXPECT_FALSE(Settings::HasKey("MusicVolume"));
  EXPECT_FLOAT_EQ(Settings::GetFloat("MusicVolume", 1.0f), 1.0f);
  Settings::SetFloat("MusicVolume", 0.25f);
  Settings::SetInt("VibrationsOn", 0);
  Settings::SetString("Name", "Ünïcode driver");
  Settings::Reload();  // as a new run of the game would
  EXPECT_FLOAT_EQ(Settings::GetFloat("MusicVolume"), 0.25f);
  // The fallback 1 differs from the stored 0, so the result must have come from the file.
  EXPECT_EQ(Settings::GetInt("VibrationsOn", 1), 0);
  EXPECT_EQ(Settings::GetString("Name"), "Ünïcode driver");
  EXPECT_EQ(Settings::GetInt("MusicVolume", 9), 9) << "a float is not read as an integer";

  Settings::DeleteKey("VibrationsOn");
  Settings::Reload();
  EXPECT_FALSE(Settings::HasKey("VibrationsOn"));
  EXPECT_TRUE(Settings::HasKey("MusicVolume"));
}

TEST_F(SettingsTest, UnreadableFileIsKeptAsideAndDefaultsApply) {
  // The file is written by hand here, so its folder may not exist yet.
  std::filesystem::create_directories(Settings::FilePath().parent_path());
  // The stream is a temporary and closes at the end of the statement, so the text is on disk
  // before Reload.
  std::ofstream(Settings::FilePath()) << "{ not json";
  Settings::Reload();
  // The capture begins after Reload and still has to see the error, which comes with the first
  // lookup.
  engine::LogCapture log;
  EXPECT_EQ(Settings::GetInt("gameOpenCounter", 0), 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Settings file could not be read"));
  EXPECT_TRUE(std::filesystem::exists(Settings::FilePath().string() + ".unreadable"));
}

TEST_F(SettingsTest, AtomicWriteReplacesWholeFilesAndReportsFailure) {
  const auto path = folder() / "data" / "file.txt";
  ASSERT_TRUE(engine::WriteFileAtomically(path, "first"));
  ASSERT_TRUE(engine::WriteFileAtomically(path, "second"));
  EXPECT_EQ(engine::ReadWholeFile(path).value_or(""), "second");
  std::string error;
  // Linux allows no new files or folders under /proc, not even for root.
  EXPECT_FALSE(engine::WriteFileAtomically("/proc/sirens/nope.txt", "x", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(engine::ReadWholeFile(folder() / "absent").has_value());
}
