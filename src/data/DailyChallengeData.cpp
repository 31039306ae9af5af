/*
 * Turns the daily challenge record into JSON text and back. The file path goes through
 * savefile::Write and ReadPlainText, the text path through Encode and Decode, and both meet in
 * GetJsonGameData and FromJson, so the key names in those two must stay the same.
 */
#include "data/DailyChallengeData.h"

#include <nlohmann/json.hpp>

#include "data/SaveFile.h"
#include "platform/core/Log.h"

void DailyChallengeData::WriteToFile(const std::filesystem::path& filePath) const {
  savefile::Write(filePath, GetJsonGameData());
}

std::string DailyChallengeData::GetJsonGameData() const {
  const jsonfields::Json json = {
      {"timeStamp", timeStamp}, {"saveNumber", saveNumber}, {"data", data.ToJson()}};
  return json.dump(4);
}

std::optional<DailyChallengeData> DailyChallengeData::ReadFromFile(
    const std::filesystem::path& filePath) {
  const auto text = savefile::ReadPlainText(filePath, "DailyChallengeData");
  if (!text) return std::nullopt;
  return FromJson(*text);
}

std::string DailyChallengeData::GetSaveText() const { return savefile::Encode(GetJsonGameData()); }

std::optional<DailyChallengeData> DailyChallengeData::FromSaveText(std::string_view text) {
  const auto json = savefile::Decode(text);
  if (!json) return std::nullopt;
  return FromJson(*json);
}

DailyChallengeData DailyChallengeData::FromJson(const std::string& text) {
  const jsonfields::Json json = jsonfields::ParseObject(text);
  DailyChallengeData record;
  jsonfields::Read(json, "timeStamp", record.timeStamp);
  jsonfields::Read(json, "saveNumber", record.saveNumber);
  // Without a "data" object the progress keeps its defaults, while the time stamp and save number
  // read above still count.
  if (const auto* progress = jsonfields::Object(json, "data"))
    record.data = DailyChallengeDataObject::FromJson(*progress);
  return record;
}

// Passes save number and time stamp to the shared age comparison, which DataManager::GetLatest
// uses to choose between two copies.
int DailyChallengeData::CompareTo(const DailyChallengeData& other) const {
  return savefile::CompareAge({saveNumber, timeStamp}, {other.saveNumber, other.timeStamp});
}
