#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/DailyChallengeData.h"
#include "data/GameData.h"
#include "flow/Accessors.h"
#include "platform/core/Event.h"
#include "platform/online/HostedDatabase.h"

struct CarItem;
struct SpecialAbilityItem;
class Challenge;

// Loads the game data and today's challenge record at start (the newer of the local file and
// the player's node in the hosted database, else a new player's data), keeps them for the
// process, and stores them to both places on request. Created on demand; survives scene loads.
class DataManager : public flow::Service<DataManager> {
 public:
  static constexpr std::string_view kTypeName = "DataManager";

  // Scene settings.
  std::string fileName = "/gameData.json";
  float TimeOut = 5.0f;  // seconds each loader waits for the hosted database

  std::optional<GameData> gameData;                      // absent until loaded
  std::optional<DailyChallengeData> dailyChallengeData;  // absent until loaded
  std::optional<std::string> playerIdentifier;           // absent without sign-in
  static inline engine::Event<> OnDataLoaded;
  static inline std::string fullFilePath;
  static inline std::string dailyChallengeFilePath;

  engine::DatabaseReference databaseReference;
  std::optional<GameData> serverGameData;
  std::optional<DailyChallengeData> serverDailyChallengeData;
  std::optional<GameData> localGameData;
  std::optional<DailyChallengeData> localDailyChallengeData;
  bool gotServerGameData = false;
  bool gotServerDailyChallengeData = false;

  void Awake() override;
  void Start() override;

  static void StoreGameDataPersistently();
  static void SavePlayerData(const PlayerData& playerData);
  static void SaveCarData(const std::vector<CarItem*>& carItems);
  static void SaveState();
  static void UpdateGarageInventory(const std::vector<CarItem*>& carItems);
  static void UpdateSpecialAbilityInventory(const std::vector<SpecialAbilityItem*>& items);
  static void SetSelectedCar(const CarItem& carItem);
  static void SaveDailyChallengesData(const Challenge& challenge);
  static DailyChallengeDataObject ConvertChallengeToDataObject(const Challenge& challenge);

  // The newer record; `rhs` wins ties and unparsable stamps.
  template <typename Record>
  static std::optional<Record> GetLatest(const std::optional<Record>& lhs,
                                         const std::optional<Record>& rhs) {
    if (!lhs) return rhs;
    if (!rhs) return lhs;
    return lhs->CompareTo(*rhs) > 0 ? lhs : rhs;
  }

  // The device's local date: "2024-3-7" and "2024-3".
  static std::string DayKey();
  static std::string MonthKey();

  // SaveState copies these lists back into the records. The garage and the ability inventory
  // register their lists once loaded; until then the saved records are kept as they are.
  static void RegisterGarageCars(const std::vector<CarItem*>* allCars) { s_garageCars = allCars; }
  static void RegisterAbilityItems(const std::vector<SpecialAbilityItem*>* items) {
    s_abilityItems = items;
  }

 private:
  engine::Routine StartUp();
  engine::Routine LoadGameData();
  engine::Routine LoadDailyChallengeData();
  engine::Routine RaiseWhenLoaded();
  engine::DatabaseReference PlayerNode() const;

  static inline const std::vector<CarItem*>* s_garageCars = nullptr;
  static inline const std::vector<SpecialAbilityItem*>* s_abilityItems = nullptr;

  bool m_awaitingSignIn = false;
  engine::DatabaseUser m_signedInUser;
  // Set while a loader still waits for its remote answer; a later answer is ignored.
  bool m_awaitingServerGameData = false;
  bool m_awaitingServerDailyData = false;
  bool m_gameDataError = false;
  bool m_dailyDataError = false;
};
