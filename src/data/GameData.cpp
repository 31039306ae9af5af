/*
 * Converts the whole game record to JSON and back, and builds the record of a new player. Writing
 * to a file and making a save text both start from GetJsonGameData; reading from either ends in
 * FromJson once the savefile functions have decrypted the text. The keys written and read must
 * therefore stay the same in both methods.
 */
#include "data/GameData.h"

#include <nlohmann/json.hpp>

#include "base/SpecialAbilityItem.h"
#include "car/CarItem.h"
#include "data/SaveFile.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"

namespace {
constexpr const char* kStarterCarId = "01_KorvoMambaItem";
constexpr int kDefaultAbilityUses = 5;
constexpr int kStartingCoins = 100;
constexpr int kStartingGems = 10;
}  // namespace

void GameData::WriteToFile(const std::filesystem::path& filePath) const {
  // Passes plain JSON because savefile::Write encrypts it itself; passing GetSaveText() would
  // encrypt twice.
  savefile::Write(filePath, GetJsonGameData());
}

std::string GameData::GetJsonGameData() const {
  jsonfields::Json cars = jsonfields::Json::array();
  for (const CarData& car : carData) cars.push_back(car.ToJson());
  jsonfields::Json abilities = jsonfields::Json::array();
  for (const SpecialAbilityData& ability : specialAbilityData)
    abilities.push_back(ability.ToJson());
  const jsonfields::Json json = {
      {"versionNumber", versionNumber},    {"timeStamp", timeStamp},
      {"saveNumber", saveNumber},          {"carData", cars},
      {"playerData", playerData.ToJson()}, {"specialAbilityData", abilities}};
  // Indents by 4 spaces; dump throws if a string in the record is not valid UTF-8.
  return json.dump(4);
}

std::optional<GameData> GameData::ReadFromFile(const std::filesystem::path& filePath) {
  const auto text = savefile::ReadPlainText(filePath, "GameData");
  if (!text) return std::nullopt;
  return FromJson(*text);
}

std::string GameData::GetSaveText() const { return savefile::Encode(GetJsonGameData()); }

std::optional<GameData> GameData::FromSaveText(std::string_view text) {
  const auto json = savefile::Decode(text);
  if (!json) return std::nullopt;
  return FromJson(*json);
}

GameData GameData::FromJson(const std::string& text) {
  const jsonfields::Json json = jsonfields::ParseObject(text);
  // Starts from a default record, so a missing key leaves its default and a missing array leaves
  // its list empty.
  GameData data;
  jsonfields::Read(json, "versionNumber", data.versionNumber);
  jsonfields::Read(json, "timeStamp", data.timeStamp);
  jsonfields::Read(json, "saveNumber", data.saveNumber);
  if (const auto* cars = jsonfields::Array(json, "carData"))
    for (const auto& car : *cars) data.carData.push_back(CarData::FromJson(car));
  if (const auto* player = jsonfields::Object(json, "playerData"))
    data.playerData = PlayerData::FromJson(*player);
  if (const auto* abilities = jsonfields::Array(json, "specialAbilityData"))
    for (const auto& ability : *abilities)
      data.specialAbilityData.push_back(SpecialAbilityData::FromJson(ability));
  return data;
}

int GameData::CompareTo(const GameData& other) const {
  // Save numbers decide when both are above 0: 7 against 5 is positive whatever the stamps say.
  // With 0 against 5 the time stamps decide.
  return savefile::CompareAge({saveNumber, timeStamp}, {other.saveNumber, other.timeStamp});
}

// Appends to both lists, so it expects them empty. Version, time stamp and save number stay as
// they are.
void GameData::LoadDefaultData() {
  for (const CarItem* car : engine::Assets::LoadAll<CarItem>("CarProperties/Cars/")) {
    CarData record;
    record.Id = car->Id;
    record.carItemName = car->DisplayName;
    record.owned = record.selected = car->Id == kStarterCarId;
    carData.push_back(record);
  }
  for (const SpecialAbilityItem* item :
       engine::Assets::LoadAll<SpecialAbilityItem>("AbilityItems/"))
    specialAbilityData.push_back({item->Name, kDefaultAbilityUses, 0});
  // Replaces the whole player record, so nickname, highscore and rounds played return to their
  // defaults too.
  playerData = PlayerData(kStartingCoins, kStartingGems);
}
