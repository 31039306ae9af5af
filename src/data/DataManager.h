#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Accessors.h"
#include "data/DailyChallengeData.h"
#include "data/GameData.h"
#include "platform/core/Event.h"
#include "platform/core/ProcessState.h"
#include "platform/online/HostedDatabase.h"

struct CarItem;
struct SpecialAbilityItem;
class Challenge;

// Loads the game data and today's challenge record at start (the newer of the local file and
// the player's node in the hosted database, else a new player's data), keeps them for the
// process, and stores them to both places on request. Created on demand; survives scene loads.
class DataManager : public base::Service<DataManager> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  static constexpr std::string_view kTypeName = "DataManager";

  static constexpr const char* kDefaultFileName = "/gameData.json";

  // Scene settings.
  std::string fileName = kDefaultFileName;
  float TimeOut = 5.0f;         // seconds each loader waits for the hosted database
  float SignInTimeOut = 10.0f;  // seconds start-up waits for the sign-in before going offline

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

  // Seconds the start-up still waits for the sign-in (0 once it has an answer or gave up).
  float SignInSecondsLeft() const;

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
  // One record's load: where its copies go and what sets the game data's load apart from the
  // daily record's.
  template <typename Record>
  struct RecordLoad {
    std::string remoteChild;  // under the player's node
    std::string file;
    std::optional<Record>& server;
    bool& gotServer;
    std::optional<Record>& local;
    std::optional<Record>& loaded;
    bool logged;                         // the game data's load reports each step
    bool (*localCounts)(const Record&);  // a local record that fails it counts as none
    Record (*fallback)();                // the record when there is no copy
  };

  void SignIn();
  engine::Routine StartUp();
  template <typename Record>
  engine::Routine LoadRecord(RecordLoad<Record> load);
  engine::Routine RaiseWhenLoaded();
  engine::DatabaseReference PlayerNode() const;

  static inline const std::vector<CarItem*>* s_garageCars = nullptr;
  static inline const std::vector<SpecialAbilityItem*>* s_abilityItems = nullptr;
  static const engine::ProcessState::Reset s_resetStatics;

  bool m_awaitingSignIn = false;
  float m_signInWaited = 0.0f;
  std::string m_signInError;
  engine::DatabaseUser m_signedInUser;
};
