/*
 * Checks how the save record becomes JSON, then encrypted file text, and comes back, how two
 * records are ordered by time, and what a new player starts with. WriteToFile passes the JSON
 * through MyCrypto and ReadFromFile takes the same steps backwards, so the file tests put damaged
 * content between the two. Reading fails in two ways that callers must tell apart: no record for a
 * missing, empty or wrongly sized file, and an exception for content that does not decode or
 * decrypt.
 */
#include "data/GameData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "EngineFixture.h"
#include "data/DailyChallengeData.h"
#include "data/MyCrypto.h"
#include "data/SaveFile.h"
#include "platform/device/Files.h"

namespace {

// One car, one ability and a player with nonzero balances, so each array and nested object has
// something to write. The play time 12.5 is exact in binary, so it comes back from text unrounded
// and can be compared with plain equality.
GameData SampleGameData() {
  GameData data;
  data.versionNumber = "1.0.0";
  data.timeStamp = "2024-03-07T18:05:09Z";
  CarData car;
  car.Id = "01_KorvoMambaItem";
  car.carItemName = "Korvo Mamba";
  car.owned = car.selected = true;
  car.timePlayed = 12.5f;
  car.upgradeLevelMaxVel = 2;
  car.color = engine::Color::White();
  data.carData.push_back(car);
  data.playerData = PlayerData(150, 12);
  data.playerData.nickname = "Ace";
  data.specialAbilityData.push_back({"ShieldAbility", 3, 0});
  return data;
}

// Needs the ordered JSON type: the plain one sorts keys by name and would hide the order in which
// they were written.
std::vector<std::string> KeysOf(const nlohmann::ordered_json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

}  // namespace

TEST(GameDataJsonTest, WritesTheKeysInRecordOrderIndented) {
  const std::string text = SampleGameData().GetJsonGameData();
  EXPECT_NE(text.find('\n'), std::string::npos);
  const auto json = nlohmann::ordered_json::parse(text);
  EXPECT_EQ(KeysOf(json),
            (std::vector<std::string>{"versionNumber", "timeStamp", "saveNumber", "carData",
                                      "playerData", "specialAbilityData"}));
  EXPECT_EQ(KeysOf(json["playerData"]),
            (std::vector<std::string>{"nickname", "highscore", "currency", "premiumCurrency",
                                      "roundsPlayed"}));
  EXPECT_EQ(KeysOf(json["carData"][0]),
            (std::vector<std::string>{"Id", "tier", "carItemName", "owned", "selected",
                                      "timePlayed", "carHighScore", "copsDestroyed",
                                      "upgradeLevelMaxPower", "upgradeLevelMaxVel",
                                      "upgradeLevelRotSpeed", "upgradeLevelMaxRotSpeed", "color"}));
  EXPECT_EQ(KeysOf(json["carData"][0]["color"]), (std::vector<std::string>{"r", "g", "b", "a"}));
  EXPECT_EQ(KeysOf(json["specialAbilityData"][0]),
            (std::vector<std::string>{"Name", "AmountHeld", "NumberOfUses"}));
  EXPECT_EQ(json["carData"][0]["timePlayed"].dump(), "12.5");

  // A default record still writes its empty list and its blank nickname rather than leaving the
  // keys out.
  const auto empty = nlohmann::ordered_json::parse(GameData().GetJsonGameData());
  EXPECT_EQ(empty["carData"].dump(), "[]");
  EXPECT_EQ(empty["playerData"]["nickname"], "");
}

TEST(GameDataJsonTest, ReadsForeignJsonLeniently) {
  const GameData sample = SampleGameData();
  // As the hosted database hands it back: compacted, keys in its own order, plus unknown keys.
  nlohmann::json reordered = nlohmann::json::parse(sample.GetJsonGameData());
  reordered["somethingNew"] = {1, 2};
  reordered["playerData"]["extra"] = "x";
  // The plain JSON type sorted the keys, so timeStamp now follows specialAbilityData. Equality
  // shows that reading goes by key name and skips the two unknown keys.
  EXPECT_EQ(GameData::FromJson(reordered.dump()), sample);

  // Empty arrays are left out; missing keys keep the constructor's values.
  const GameData sparse =
      GameData::FromJson(R"({ "playerData" : { "currency" : 7 } , "timeStamp":"t" })");
  EXPECT_TRUE(sparse.carData.empty());
  EXPECT_TRUE(sparse.specialAbilityData.empty());
  EXPECT_EQ(sparse.playerData.currency, 7);
  EXPECT_EQ(sparse.playerData.premiumCurrency, 0);
  EXPECT_EQ(sparse.timeStamp, "t");

  // Values of the wrong kind are ignored, numbers of either kind are taken.
  const GameData odd = GameData::FromJson(
      R"({"playerData": {"currency": "lots", "highscore": 12.0, "nickname": null}, "carData": {}})");
  // Each bad value costs only its own field: "lots" leaves currency at 0 and null leaves the
  // nickname blank, while 12.0 beside them is still read as 12.
  EXPECT_EQ(odd.playerData.currency, 0);
  EXPECT_EQ(odd.playerData.highscore, 12);
  EXPECT_EQ(odd.playerData.nickname, "");

  // Leniency ends at the outermost level: valid JSON that is not an object and text that breaks
  // off both throw.
  EXPECT_THROW(GameData::FromJson("[1, 2]"), SaveFormatError);
  EXPECT_THROW(GameData::FromJson("{\"carData\": "), SaveFormatError);
}

TEST(GameDataJsonTest, DailyChallengeRecordRoundTrips) {
  DailyChallengeData record;
  record.timeStamp = "2024-03-07T18:05:09";
  record.data.currentCount = 4;
  record.data.goalCount = 25;
  record.data.isAchieved = true;
  const auto json = nlohmann::ordered_json::parse(record.GetJsonGameData());
  EXPECT_EQ(KeysOf(json), (std::vector<std::string>{"timeStamp", "saveNumber", "data"}));
  EXPECT_EQ(KeysOf(json["data"]),
            (std::vector<std::string>{"challengeType", "isAchieved", "isCollected", "currentTime",
                                      "goalTime", "currentCount", "goalCount"}));
  // The challenge type is written as a number, and this record leaves it at its initial 0.
  EXPECT_EQ(json["data"]["challengeType"], 0);
  EXPECT_EQ(DailyChallengeData::FromJson(json.dump()), record);
}

// Stamps are compared as moments, not as text: 19:05:09+01:00 is 18:05:09 UTC and ties with the Z
// form, and 6:05:09 PM ties with 18:05:09. A stamp that does not parse, such as 30 February, gives
// 0 and a logged error, so 0 alone does not prove that two records are equally old.
TEST(GameDataCompareTest, OrdersBySaveMoment) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
    bool parseError;
  };
  const Case cases[] = {
      {"2024-03-07T18:05:09Z", "2024-03-07T18:05:09Z", 0, false},
      {"2024-03-07T18:05:10Z", "2024-03-07T18:05:09Z", 1, false},
      {"2024-03-06T23:59:59Z", "2024-03-07T00:00:00Z", -1, false},
      {"2024-03-07T19:05:09+01:00", "2024-03-07T18:05:09Z", 0, false},
      {"3/7/2024 6:05:09 PM", "2024-03-07T18:05:09", 0, false},
      {"3/7/2024 12:00:00 AM", "3/6/2024 11:59:59 PM", 1, false},
      {"", "2024-03-07T18:05:09Z", 0, true},
      {"2024-02-30T10:00:00Z", "2024-03-07T18:05:09Z", 0, true},
      {"yesterday", "", 0, true},
  };
  for (const Case& c : cases) {
    GameData a, b;
    a.timeStamp = c.a;
    b.timeStamp = c.b;
    // A fresh capture for each case keeps an earlier case's error from counting for a later one.
    engine::LogCapture log;
    const int result = a.CompareTo(b);
    // Reduces the result to its sign, since its size does not matter here: 7 becomes 1 - 0 = 1,
    // and -3 becomes 0 - 1 = -1.
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    EXPECT_EQ(log.Contains(engine::LogLevel::Error,
                           "<DataManager, GetLatest()>: Couldn't parse data. Make sure dataA/B "
                           "are valid"),
              c.parseError)
        << c.a << " vs " << c.b;
  }
}

class GameDataFileTest : public EngineTest {
 protected:
  // Joined as text because the name starts with a slash; the path operator would take it as an
  // absolute path and drop the folder.
  std::filesystem::path File(const char* name = "/gameData.sav") const {
    return folder().string() + name;
  }
};

TEST_F(GameDataFileTest, WritesOneLineOfBase64AndReadsItBack) {
  const GameData sample = SampleGameData();
  sample.WriteToFile(File());
  const std::string text = *engine::ReadWholeFile(File());
  // The alphabet listed here has no line break, so this also proves that the file is a single line
  // without a trailing newline.
  EXPECT_EQ(
      text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
      std::string::npos);
  // Padded Base64 writes four characters for each three bytes or part of them, and Decrypt relies
  // on that length.
  EXPECT_EQ(text.size() % 4, 0u);
  EXPECT_EQ(MyCrypto::Decrypt(text), sample.GetJsonGameData());
  EXPECT_EQ(GameData::ReadFromFile(File()), sample);
}

TEST_F(GameDataFileTest, MissingEmptyAndShortFilesGiveNoRecord) {
  {
    engine::LogCapture log;
    EXPECT_EQ(GameData::ReadFromFile(File()), std::nullopt);
    EXPECT_TRUE(log.Contains(
        engine::LogLevel::Info,
        "ReadFromFile(" + File().string() + ") -- file not found, returning new object"));
  }
  ASSERT_TRUE(engine::WriteFileAtomically(File(), ""));
  {
    engine::LogCapture log;
    EXPECT_EQ(GameData::ReadFromFile(File()), std::nullopt);
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error,
                     "File: '" + File().string() + "' is empty. Returning default GameData"));
    // The log message names the record type being read, so the same empty file is reported under
    // the other type's name.
    EXPECT_EQ(DailyChallengeData::ReadFromFile(File()), std::nullopt);
    EXPECT_TRUE(log.Contains("' is empty. Returning default DailyChallengeData"));
  }
  ASSERT_TRUE(engine::WriteFileAtomically(File(), "!!!!!"));  // 5 characters: not even decoded
  EXPECT_EQ(GameData::ReadFromFile(File()), std::nullopt);
  // Eight characters pass the length check, so decoding is attempted and fails on the first "!".
  ASSERT_TRUE(engine::WriteFileAtomically(File(), "!!!!!!!!"));
  EXPECT_THROW(GameData::ReadFromFile(File()), SaveFormatError);
  // Valid Base64 for exactly eight bytes, one cipher block, so both the length check and decoding
  // succeed and the failure comes from decryption.
  ASSERT_TRUE(engine::WriteFileAtomically(File(), MyCrypto::Base64Encode("12345678")));
  EXPECT_THROW(GameData::ReadFromFile(File()), SaveDecryptionError);
}

TEST_F(GameDataFileTest, KeepsThePreviousGoodFileAsBackup) {
  GameData first = SampleGameData();
  first.WriteToFile(File());
  // The first write has no earlier file to keep, so it leaves no backup.
  EXPECT_FALSE(std::filesystem::exists(savefile::BackupOf(File())));
  GameData second = first;
  second.playerData.currency = 999;
  second.WriteToFile(File());
  EXPECT_EQ(GameData::ReadFromFile(File()), second);
  // The backup trails the file by one write: 999 coins in the file, 150 in the backup.
  EXPECT_EQ(GameData::ReadFromFile(savefile::BackupOf(File())), first);

  // A current file that does not decode never replaces the good backup.
  ASSERT_TRUE(engine::WriteFileAtomically(File(), "garbage!"));
  GameData third = second;
  third.playerData.currency = 5;
  third.WriteToFile(File());
  EXPECT_EQ(GameData::ReadFromFile(File()), third);
  // The garbage had already overwritten the 999-coin record, so the backup stays at the 150-coin
  // one while the file now holds 5.
  EXPECT_EQ(GameData::ReadFromFile(savefile::BackupOf(File())), first);
}

TEST_F(GameDataFileTest, MovesUndecodableFilesAsideWithoutOverwriting) {
  std::vector<std::filesystem::path> kept;
  // Both rounds start from the same path, so the second move must find a new name or the first
  // kept file would be lost.
  for (const char* content : {"first bad", "second bad"}) {
    ASSERT_TRUE(engine::WriteFileAtomically(File(), content));
    const auto moved = savefile::MoveAside(File());
    ASSERT_TRUE(moved);
    EXPECT_FALSE(std::filesystem::exists(File()));
    // The content moves over byte for byte; it need not decode to be kept.
    EXPECT_EQ(engine::ReadWholeFile(*moved), content);
    kept.push_back(*moved);
  }
  EXPECT_NE(kept[0], kept[1]);
  EXPECT_EQ(engine::ReadWholeFile(kept[0]), "first bad");
  EXPECT_NE(kept[0].string().find(".unreadable-"), std::string::npos);
}

TEST_F(GameDataFileTest, FailedWriteReachesTheCallerAndKeepsTheFile) {
  SampleGameData().WriteToFile(File());
  const auto blocked = folder() / "blocked";
  std::filesystem::create_directories(blocked / "gameData.sav");  // a folder where the file goes
  // A file cannot take the place of a folder, so this write fails even for a user whom file
  // permissions would not stop.
  EXPECT_THROW(SampleGameData().WriteToFile(blocked / "gameData.sav"), savefile::WriteError);
  EXPECT_EQ(GameData::ReadFromFile(File()), SampleGameData());
}

class GameDataDefaultsTest : public EngineTest {};

// The starter is recognised by its Id, not by its position in the list, so the order of the cars
// may change without breaking this test.
TEST_F(GameDataDefaultsTest, NewPlayerOwnsTheStarterAndFiveOfEveryAbility) {
  GameData data;
  data.LoadDefaultData();
  ASSERT_FALSE(data.carData.empty());
  for (const CarData& car : data.carData) {
    const bool starter = car.Id == "01_KorvoMambaItem";
    EXPECT_EQ(car.owned, starter) << car.Id;
    EXPECT_EQ(car.selected, starter) << car.Id;
    EXPECT_EQ(car.color, engine::Color::Clear());
    EXPECT_FALSE(car.carItemName.empty());
  }
  // The loop checks the cars that are present; the count also fails when the starter is missing or
  // listed twice.
  EXPECT_EQ(std::count_if(data.carData.begin(), data.carData.end(),
                          [](const CarData& c) { return c.owned; }),
            1);
  std::vector<std::string> names;
  for (const SpecialAbilityData& ability : data.specialAbilityData) {
    EXPECT_EQ(ability.AmountHeld, 5);
    EXPECT_EQ(ability.NumberOfUses, 0);
    names.push_back(ability.Name);
  }
  // Sorted so that the order of the abilities does not matter, while a missing, extra or duplicate
  // name still fails the comparison.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"BombAbility", "BoostAbility", "InvisibleAbility",
                                             "OilAbility", "RoadSpikesAbility", "ShieldAbility",
                                             "SlowMoAbility", "TurretAbility"}));
  EXPECT_EQ(data.playerData, PlayerData(100, 10));
}
