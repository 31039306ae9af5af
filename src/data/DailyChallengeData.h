#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "data/DailyChallengeDataObject.h"

// The progress of the day's challenge, saved like the game data.
class DailyChallengeData {
 public:
  std::string timeStamp;  // local time; "" while no progress is stored
  int saveNumber = 0;     // as GameData::saveNumber
  DailyChallengeDataObject data;

  void WriteToFile(const std::filesystem::path& filePath) const;  // throws savefile::WriteError
  std::string GetJsonGameData() const;
  // As GameData::ReadFromFile.
  static std::optional<DailyChallengeData> ReadFromFile(const std::filesystem::path& filePath);
  static DailyChallengeData FromJson(const std::string& json);
  // As GameData::GetSaveText and FromSaveText.
  std::string GetSaveText() const;
  static std::optional<DailyChallengeData> FromSaveText(std::string_view text);
  int CompareTo(const DailyChallengeData& other) const;

  bool operator==(const DailyChallengeData&) const = default;

 private:
  static constexpr bool DEBUG_ON = false;
};
