#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "data/DailyChallengeDataObject.h"

// The progress of the day's challenge, saved like the game data.
class DailyChallengeData {
 public:
  std::string timeStamp;  // local time; "" while no progress is stored
  DailyChallengeDataObject data;

  void WriteToFile(const std::filesystem::path& filePath) const;  // throws savefile::WriteError
  std::string GetJsonGameData() const;
  // As GameData::ReadFromFile.
  static std::optional<DailyChallengeData> ReadFromFile(const std::filesystem::path& filePath);
  static DailyChallengeData FromJson(const std::string& json);
  int CompareTo(const DailyChallengeData& other) const;

  bool operator==(const DailyChallengeData&) const = default;

 private:
  static constexpr bool DEBUG_ON = false;
};
