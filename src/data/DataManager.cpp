/*
 * Runs the life of the two saved records, the game data and the daily challenge. Start launches
 * StartUp, which signs in, falls back to the embedded database when no user results, sets the file
 * paths and then starts one LoadRecord per record; RaiseWhenLoaded announces the end once both are
 * present. Each loader waits a limited time for the database copy, reads the local file and keeps
 * the newer one. Later the static save methods update the records in memory and store them to the
 * file first, then to the player's node. They do nothing to a record that is not loaded yet.
 */
#include "data/DataManager.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>

#include "base/SpecialAbilityItem.h"
#include "car/CarItem.h"
#include "challenges/AccumulateChallenge.h"
#include "data/DateTimeText.h"
#include "data/MyCrypto.h"
#include "data/SaveFile.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/device/WallClock.h"
#include "platform/online/Online.h"

void DataManager::DescribeFields(engine::FieldTable& fields) {
  fields.Add("fileName", &DataManager::fileName);
  fields.Add("TimeOut", &DataManager::TimeOut);
  fields.Add("SignInTimeOut", &DataManager::SignInTimeOut);
}

// These statics belong to the process and not to the manager object, so they need their own reset.
// The two lists are owned elsewhere: their pointers are only set to null, nothing is deleted.
const engine::ProcessState::Reset DataManager::s_resetStatics([] {
  fullFilePath.clear();
  dailyChallengeFilePath.clear();
  s_garageCars = nullptr;
  s_abilityItems = nullptr;
});

namespace {

// The record in a save file, or nothing; a file that does not decode is moved aside.
template <typename Record>
std::optional<Record> ReadOrMoveAside(const std::filesystem::path& file) {
  try {
    return Record::ReadFromFile(file);
  } catch (const std::exception& e) {  // SaveFormatError, SaveDecryptionError
    engine::Log::Error("<DataManager> " + file.string() + " could not be decoded: " + e.what());
    // Without this installation's key every save looks undecodable: leave them all in place.
    if (MyCrypto::hash().empty()) {
      engine::Log::Error("<DataManager> No save passphrase: " + file.string() + " left as it is");
      return std::nullopt;
    }
    savefile::MoveAside(file);
    return std::nullopt;
  }
}

// The save file's record, else (when it is missing, empty or undecodable) its backup's.
template <typename Record>
std::optional<Record> ReadLocal(const std::string& file) {
  // An undecodable file has normally been moved aside by the time this returns nothing, so the
  // backup is tried next. The backup gets the same treatment if it does not decode either.
  if (auto record = ReadOrMoveAside<Record>(file)) return record;
  const auto backup = savefile::BackupOf(file);
  std::error_code ec;
  // The overload with an error code does not throw; a path that can't be examined counts as having
  // no backup.
  if (!std::filesystem::exists(backup, ec)) return std::nullopt;
  auto record = ReadOrMoveAside<Record>(backup);
  if (record) engine::Log::Warning("<DataManager> " + file + " restored from its backup");
  return record;
}

template <typename Record>
void WriteLocal(const Record& record, const std::string& file) {
  // A failed write is logged and goes no further, so the caller still sends its copy to the
  // database and the game keeps running.
  try {
    record.WriteToFile(file);
  } catch (const std::exception& e) {
    engine::Log::Error("<DataManager> " + file + " could not be written: " + e.what());
  }
}

bool IsToday(const DailyChallengeData& record) {
  // An empty or unreadable stamp counts as not today. The stamp is written in local time, so its
  // date can be compared directly with the device's local date.
  const auto stamp = DateTimeText::Parse(record.timeStamp);
  return stamp && stamp->SameDate(DateTimeText::LocalCalendar(engine::WallClock::Now()));
}

GameData NewPlayersData() {
  GameData data;
  // If loading the defaults throws, the player starts with whatever was filled in before the
  // failure.
  try {
    data.LoadDefaultData();
  } catch (const std::exception& e) {
    // Broken definitions must not hold the game at the boot screen.
    engine::Log::Error(std::string("<DataManager> The default data is incomplete: ") + e.what());
  }
  return data;
}

// The record in a copy from the hosted database: the save text, as a JSON string. Earlier
// versions kept the record's plain JSON there, which anyone can edit, so such a copy is not
// trusted; the local file holds the same save or a later one, since it is written first.
// Throws when the text does not decode.
template <typename Record>
std::optional<Record> RecordOfCopy(const std::string& nodeJson, const std::string& path) {
  // With exceptions switched off, malformed JSON gives a discarded value. That is not a string
  // either, so it takes the same path as a copy in plain JSON: a warning and no record.
  const auto stored = nlohmann::json::parse(nodeJson, nullptr, false);
  if (!stored.is_string()) {
    engine::Log::Warning("<DataManager> " + path + " holds an unprotected copy; it is ignored");
    return std::nullopt;
  }
  return Record::FromSaveText(stored.get<std::string>());
}

// The answer to the read of a copy, filled by its completion on the main thread. Once the loader
// has stopped waiting, a late answer changes nothing that is read.
template <typename Record>
struct CopyAnswer {
  // The answer is shared between the loader's routine and the database callback, so it stays alive
  // for whichever finishes last. `arrived` with an empty `record` means that the read succeeded
  // but gave nothing usable.
  bool waiting = true, arrived = false, failed = false;
  std::optional<Record> record;
};

// Reads the copy at `node` into `answer`; the game data's read logs a failure.
template <typename Record>
void AskForCopy(const engine::DatabaseReference& node, std::shared_ptr<CopyAnswer<Record>> answer,
                bool logged) {
  node.GetValue([answer, path = node.path(), logged](engine::ReadResult result) {
    if (!answer->waiting) return;
    std::string failure = result.error;
    // An empty node is no failure: without JSON and without an error the answer arrives with no
    // record. Text that does not decode does become a failure, through the catch below.
    if (failure.empty() && result.json) {
      try {
        answer->record = RecordOfCopy<Record>(*result.json, path);
      } catch (const std::exception& e) {
        failure = e.what();
      }
    }
    answer->arrived = failure.empty();
    answer->failed = !answer->arrived;
    if (answer->failed && logged)
      engine::Log::Error("<DataManager> GetGameData()  - TASK IS FAULTED:" + failure);
  });
}

// The copy of a record for the hosted database.
template <typename Record>
std::string CopyOf(const Record& record) {
  // The save text is wrapped as a JSON string, quotes included, because RecordOfCopy accepts
  // nothing but a string.
  return nlohmann::json(record.GetSaveText()).dump();
}

}  // namespace

void DataManager::Awake() {
  Service<DataManager>::Awake();
  if (!IsTheInstance()) return;
  databaseReference = engine::Online::Root();
}

void DataManager::Start() {
  if (!IsTheInstance()) return;
  StartRoutine(StartUp());
}

void DataManager::SignIn() {
  // The callback may run after the manager is gone, so it holds a Ref that it can test instead of
  // a bare `this`.
  engine::Ref<DataManager> self = this;
  m_awaitingSignIn = true;
  m_signInWaited = 0.0f;
  m_signInError.clear();
  engine::Online::Database()->SignInAnonymously([self](engine::SignInResult result) {
    if (!self || !self->m_awaitingSignIn) return;  // gone, or answered too late
    if (result.error.empty()) self->m_signedInUser = result.user;
    self->m_signInError = result.error;
    self->m_awaitingSignIn = false;
  });
}

float DataManager::SignInSecondsLeft() const {
  // With a limit of 10 s and 3.5 s waited this gives 6.5; a frame that overshoots the limit gives
  // 0, not a negative number.
  return m_awaitingSignIn ? std::max(0.0f, SignInTimeOut - m_signInWaited) : 0.0f;
}

engine::Routine DataManager::StartUp() {
  SignIn();
  // A sign-in that never answers must not hold the game at the boot screen forever.
  for (; m_awaitingSignIn && m_signInWaited < SignInTimeOut;
       m_signInWaited += engine::Time::deltaTime)
    co_await engine::NextFrame();
  // Must be read before the flag is cleared: it tells a refusal from a timeout in the warning
  // below. Clearing the flag then makes the callback ignore an answer that comes too late.
  const bool answered = !m_awaitingSignIn;
  m_awaitingSignIn = false;

  if (m_signedInUser.userId.empty() && engine::Online::FallBackToEmbedded()) {
    // The server is out of reach: play on the database in the data folder, as without one.
    engine::Log::Warning("<DataManager> The server at " + engine::Online::ServerAddress() +
                         (answered ? " refused the sign-in (" + m_signInError + ")"
                                   : fmt::format(" did not answer in {:g} s", SignInTimeOut)) +
                         "; playing offline on this computer");
    // The root taken in Awake dates from before the fallback, so it is fetched again. SignIn also
    // sets the waited time back to zero, which gives the second attempt the full time limit.
    databaseReference = engine::Online::Root();
    SignIn();
    for (; m_awaitingSignIn && m_signInWaited < SignInTimeOut;
         m_signInWaited += engine::Time::deltaTime)
      co_await engine::NextFrame();
    m_awaitingSignIn = false;
  }

  if (!m_signedInUser.userId.empty()) {
    engine::Log::Info("<DataManager> User signed in successfully: " + m_signedInUser.displayName +
                      " (" + m_signedInUser.userId + ")");
    // Setting this is what turns on database access: the loaders and the save methods touch the
    // player's node only when it has a value.
    playerIdentifier = m_signedInUser.userId;
  } else {
    engine::Log::Warning("<DataManager> Not signed in (" +
                         (m_signInError.empty() ? std::string("no answer") : m_signInError) +
                         "); the progress stays in the files on this computer");
  }
  // Both records must be empty before the routines start, since RaiseWhenLoaded takes their
  // presence as the sign that loading is done.
  gameData.reset();
  dailyChallengeData.reset();
  const std::string dataFolder = engine::Device::PersistentDataPath().string();
  // No separator is inserted, so `fileName` has to begin with a slash, as the default does.
  fullFilePath = dataFolder + fileName;
  dailyChallengeFilePath = dataFolder + "/dailyChallengesData.json";

  savefile::TidyUp(fullFilePath);
  savefile::TidyUp(dailyChallengeFilePath);
  StartRoutine(LoadRecord<GameData>({"GameData", fullFilePath, serverGameData, gotServerGameData,
                                     localGameData, gameData, true, nullptr, &NewPlayersData}));
  // The daily record is looked up under today's key, and a local record from another day is
  // dropped by IsToday. With no copy left the day starts with an empty record.
  StartRoutine(LoadRecord<DailyChallengeData>(
      {"DailyChallengesData/" + DayKey(), dailyChallengeFilePath, serverDailyChallengeData,
       gotServerDailyChallengeData, localDailyChallengeData, dailyChallengeData, false, &IsToday,
       [] { return DailyChallengeData(); }}));
  StartRoutine(RaiseWhenLoaded());
}

// Requires `playerIdentifier` to have a value; each caller checks it first, because dereferencing
// an empty optional is undefined.
engine::DatabaseReference DataManager::PlayerNode() const {
  return databaseReference.Child("Players").Child(*playerIdentifier);
}

// The argument is taken by value so that it lives in the routine across frames. Its reference
// members point at the manager's own fields, which are therefore filled in directly.
template <typename Record>
engine::Routine DataManager::LoadRecord(RecordLoad<Record> load) {
  auto answer = std::make_shared<CopyAnswer<Record>>();
  if (playerIdentifier) {
    AskForCopy(PlayerNode().Child(load.remoteChild), answer, load.logged);
  } else {
    // Without a player there is nothing to wait for; the failed mark ends the loop below on its
    // first pass, and the local file decides.
    answer->failed = true;
    if (load.logged) engine::Log::Error("NUUUUUUUUUUUUUUUUUUUUUUUUULLLLLLL");
  }
  float timer = 0;
  while (!answer->arrived) {
    if (answer->failed) {
      if (load.logged) engine::Log::Info("<DataManager>: Breaking loop from error");
      break;
    }
    timer += engine::Time::deltaTime;
    // The current frame's time is added before the check and before any waiting. With a limit of 5
    // s and frames of 0.5 s, the tenth pass reaches 5.0 and gives up after nine waits.
    if (timer >= TimeOut) {
      if (load.logged)
        engine::Log::Warning("<DataManager>: GetServerGameData() - TimedOut: " +
                             fmt::format("{}", timer));
      break;
    }
    co_await engine::NextFrame();
  }
  // From here on the callback returns at once, so the record can be moved out without a late
  // answer writing to it.
  answer->waiting = false;
  if (answer->arrived) {
    load.server = std::move(answer->record);
    load.gotServer = true;
  }

  load.local = ReadLocal<Record>(load.file);
  if (load.local && load.localCounts && !load.localCounts(*load.local)) load.local.reset();
  // The order of the arguments matters: GetLatest prefers its second one on a tie, so the database
  // copy wins when both are equally old. The fallback is called only if neither exists.
  std::optional<Record> latest = GetLatest(load.local, load.server);
  load.loaded = latest ? std::move(*latest) : load.fallback();
}

// Checks once per frame instead of counting finished loaders; each loader sets its record as its
// last step, so listeners find both records complete.
engine::Routine DataManager::RaiseWhenLoaded() {
  while (!gameData || !dailyChallengeData) co_await engine::NextFrame();
  OnDataLoaded.Raise();
}

void DataManager::StoreGameDataPersistently() {
  DataManager* manager = Instance();
  if (!manager || !manager->gameData) {
    engine::Log::Error("<DataManager> StoreGameDataPersistently: the game data is not loaded");
    return;
  }
  GameData& data = *manager->gameData;
  // Version, stamp and number are set before either write, so the file and the database copy
  // describe the same save.
  data.versionNumber = engine::Device::ApplicationVersion();
  data.timeStamp = DateTimeText::FormatUtc(engine::WallClock::Now());
  ++data.saveNumber;
  WriteLocal(data, fullFilePath);
  if (manager->playerIdentifier)
    manager->PlayerNode().Child("GameData").SetRawJsonValue(CopyOf(data));
}

void DataManager::SavePlayerData(const PlayerData& playerData) {
  DataManager* manager = Instance();
  if (!manager || !manager->gameData) {
    engine::Log::Error("<DataManager> SavePlayerData: the game data is not loaded");
    return;
  }
  // Callers may pass the manager's own player data after changing it in place; then there is
  // nothing to copy.
  if (&manager->gameData->playerData != &playerData) manager->gameData->playerData = playerData;
  StoreGameDataPersistently();
}

void DataManager::SaveCarData(const std::vector<CarItem*>& carItems) {
  UpdateGarageInventory(carItems);
  StoreGameDataPersistently();
}

void DataManager::SaveState() {
  // A list that was never registered is passed on as an empty one, which the update methods treat
  // as not loaded, leaving the saved records alone.
  UpdateGarageInventory(s_garageCars ? *s_garageCars : std::vector<CarItem*>());
  UpdateSpecialAbilityInventory(s_abilityItems ? *s_abilityItems
                                               : std::vector<SpecialAbilityItem*>());
  StoreGameDataPersistently();
}

void DataManager::UpdateGarageInventory(const std::vector<CarItem*>& carItems) {
  DataManager* manager = Instance();
  if (!manager || !manager->gameData) return;
  // An empty list means the garage has not loaded: replacing the records would lose every car.
  if (carItems.empty()) {
    if (!manager->gameData->carData.empty())
      engine::Log::Warning("<DataManager> No car list to save yet; keeping the saved car records");
    return;
  }
  // The new list is built apart from the old one, since the old records are still needed below to
  // find cars missing from the garage. Listed cars come first, in garage order, then the kept
  // ones.
  std::vector<CarData> records;
  for (const CarItem* car : carItems) {
    CarData r;
    r.Id = car->Id;
    r.tier = car->Tier;
    r.carItemName = car->DisplayName;
    r.owned = car->Owned;
    r.selected = car->Selected;
    r.timePlayed = car->TimePlayed;
    r.carHighScore = car->CarHighScore;
    r.copsDestroyed = car->CopsDestroyed;
    r.upgradeLevelMaxPower = car->UpgradeLevelMaxPower;
    r.upgradeLevelMaxVel = car->UpgradeLevelMaxVel;
    r.upgradeLevelRotSpeed = car->UpgradeLevelRotSpeed;
    r.upgradeLevelMaxRotSpeed = car->UpgradeLevelMaxRotSpeed;
    r.color = engine::Color::White();
    records.push_back(std::move(r));
  }
  // A record of a car this version does not know (saved by a later one, on another device)
  // stays: the player may own that car.
  for (CarData& old : manager->gameData->carData)
    if (std::none_of(carItems.begin(), carItems.end(),
                     [&](const CarItem* car) { return car->Id == old.Id; }))
      records.push_back(std::move(old));
  // Records moved out above are left hollow in the old list; replacing the whole list here gets
  // rid of them.
  manager->gameData->carData = std::move(records);
}

void DataManager::UpdateSpecialAbilityInventory(const std::vector<SpecialAbilityItem*>& items) {
  DataManager* manager = Instance();
  if (!manager || !manager->gameData) return;
  if (items.empty()) {
    if (!manager->gameData->specialAbilityData.empty())
      engine::Log::Warning(
          "<DataManager> No ability list to save yet; keeping the saved ability records");
    return;
  }
  std::vector<SpecialAbilityData> records;
  for (const SpecialAbilityItem* item : items) records.push_back({item->Name, item->AmountHeld, 0});
  manager->gameData->specialAbilityData = std::move(records);
}

void DataManager::SetSelectedCar(const CarItem& carItem) {
  DataManager* manager = Instance();
  if (!manager || !manager->gameData) return;
  // Rewrites the flag on every record, so the previous choice is cleared in the same pass. If no
  // Id matches, no record stays selected. Nothing is stored until a later save.
  for (CarData& record : manager->gameData->carData) record.selected = record.Id == carItem.Id;
}

void DataManager::SaveDailyChallengesData(const Challenge& challenge) {
  DataManager* manager = Instance();
  if (!manager || !manager->dailyChallengeData) {
    engine::Log::Error("<DataManager> SaveDailyChallengesData: the record is not loaded");
    return;
  }
  DailyChallengeData& record = *manager->dailyChallengeData;
  record.data = ConvertChallengeToDataObject(challenge);
  // Local time, not UTC as for the game data, because IsToday compares the stamp's date with the
  // device's calendar.
  record.timeStamp = DateTimeText::FormatLocal(engine::WallClock::Now());
  ++record.saveNumber;
  // The key is taken at the moment of saving, so progress saved after midnight goes under the new
  // day's node even if the record was loaded the day before.
  const std::string dayKey = DayKey();
  WriteLocal(record, dailyChallengeFilePath);
  if (manager->playerIdentifier)
    manager->PlayerNode().Child("DailyChallengesData/" + dayKey).SetRawJsonValue(CopyOf(record));
}

DailyChallengeDataObject DataManager::ConvertChallengeToDataObject(const Challenge& challenge) {
  DailyChallengeDataObject progress;
  progress.challengeType = challenge.challengeType;
  progress.isAchieved = challenge.isAchieved;
  progress.isCollected = challenge.isCollected;
  if (challenge.challengeType == ChallengeType::Accumulate) {
    // The type value alone does not prove the class. If the cast fails, both counts stay 0 instead
    // of being read from an unrelated object.
    if (const auto* counting = dynamic_cast<const AccumulateChallenge*>(&challenge)) {
      progress.currentCount = counting->currentCount;
      progress.goalCount = counting->goalCount;
    }
  }
  return progress;
}

std::string DataManager::DayKey() {
  const CalendarTime today = DateTimeText::LocalCalendar(engine::WallClock::Now());
  // The key is part of the database path and has no leading zeros; padding it would make the
  // loader miss copies already stored that day.
  return fmt::format("{}-{}-{}", today.year, today.month, today.day);
}

std::string DataManager::MonthKey() {
  const CalendarTime today = DateTimeText::LocalCalendar(engine::WallClock::Now());
  return fmt::format("{}-{}", today.year, today.month);
}
