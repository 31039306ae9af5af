#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/CarData.h"
#include "data/PlayerData.h"
#include "data/SpecialAbilityData.h"

// The player's saved progress: balances, highscore and nickname, one record per car and one per
// special ability. Saved as indented JSON, encrypted, in the data folder and on the player's
// node of the hosted database.
class GameData {
 public:
  std::string versionNumber;
  std::string timeStamp;  // UTC, see DateTimeText
  std::vector<CarData> carData;
  PlayerData playerData;
  std::vector<SpecialAbilityData> specialAbilityData;

  void WriteToFile(const std::filesystem::path& filePath) const;  // throws savefile::WriteError
  std::string GetJsonGameData() const;
  // The record in the file, or nothing when the file is missing or empty (logged). Throws
  // SaveFormatError or SaveDecryptionError when it does not decode.
  static std::optional<GameData> ReadFromFile(const std::filesystem::path& filePath);
  // Reads record JSON leniently; throws SaveFormatError for text that is not a JSON object.
  static GameData FromJson(const std::string& json);

  // Negative when this record was saved earlier than `other`, 0 when at the same second or when
  // either stamp does not parse (logged), positive when later.
  int CompareTo(const GameData& other) const;
  // The data of a new player: every car (the starter owned and selected), 5 of every ability,
  // 100 coins and 10 gems.
  void LoadDefaultData();

  bool operator==(const GameData&) const = default;

 private:
  static constexpr bool DEBUG_ON = false;
};
