#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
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
  // Counts this installation's saves of the record (0 before the first, and in files of earlier
  // versions): it orders two copies whose time stamps cannot, such as saves within one second.
  int saveNumber = 0;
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
  // The stored form of the record: the encrypted text of a save file, also kept as the copy in
  // the hosted database.
  std::string GetSaveText() const;
  // The record in a stored save text; nothing when its length is not a multiple of 4. Throws
  // SaveFormatError or SaveDecryptionError when it does not decode, and nothing else.
  static std::optional<GameData> FromSaveText(std::string_view text);

  // Negative when this record was saved before `other`, 0 when it is the same save or the order
  // is unknown (a stamp that does not parse, logged), positive when after (savefile::CompareAge).
  int CompareTo(const GameData& other) const;
  // The data of a new player: every car (the starter owned and selected), 5 of every ability,
  // 100 coins and 10 gems.
  void LoadDefaultData();

  bool operator==(const GameData&) const = default;

 private:
  static constexpr bool DEBUG_ON = false;
};
