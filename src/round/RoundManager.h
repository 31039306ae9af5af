#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"

struct SpecialAbilityItem;

// Runs a round of the chase: spawns police cars around the player on timers with a difficulty
// ramp, sends one head-on at a player who drives straight too long, drops ability pickups,
// lootboxes and traffic by chance, counts near misses towards the bonus and keeps the round's coins
// and gems until the player leaves the ended round.
class RoundManager : public engine::ComponentOf<RoundManager> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  static inline engine::Event<int> onNearMissUpdate;

  static constexpr int m_MaxNearMisses = 3;

  struct Tier {
    int index;
    double lower;
    double upper;
  };
  // The difficulty tier of a round time, with T0 ... T5 from DifficultyIncrementTime.
  static Tier TierFor(double roundTime, const std::vector<int>& bounds);
  // The minimum police count for a wave progress d (time in the wave over the tier's length);
  // `current` when d is past 1.
  static float MinimumCopsFor(double d, float current);
  // Police cars added to the minimum and the maximum count once the round is past the last
  // difficulty bound: one more every m_LateGameRampInterval seconds, up to m_LateGameMaxExtraCops.
  // A police check then spawns up to that many cars more than the one it spawns before.
  int LateGameExtraCops(double roundTime) const;

  RoundManager();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;

  // A police car `dist` ahead of the player (behind when negative), turned by `carRotation`.
  void SpawnCop(float dist, float carRotation);
  void CashOut();
  void NextStage();

  // Life-cycle resets.
  void StartGame();
  void ResetRound();
  void onMainMenu();
  void GameController_onGoToGarageFromGame();
  void ContinueRound();
  void GameController_OnGameOver();

  // Handlers of the round's events.
  void CopCarScript_OnPlayerNearMiss();
  void CpCarScript_OnCopDestroyed(engine::GameObject* go);
  void Health_OnPlayerDeath();
  void CarInstantiator_CarInstantiated(engine::GameObject* go);
  void CoinScript_OnPickup(int amount, bool isPremium);
  void PackageScript_OnStageCompleted();
  // The rewarded video's answer, from a publisher built elsewhere; not bound here.
  void AdManager_OnWatchedAd(bool success);
  // The shield going up or down: its drop clears the near-miss meter.
  void SpecialAbility_OnPlayerInvincible(bool invincible);

  engine::GameObject* GetCopCar(double roundTime);
  engine::GameObject* Player() const { return m_Player.Get(); }

  // The scene's tunables for the round: what the scene or a test sets before play.
  struct Settings {
    std::vector<engine::Ref<engine::GameObject>> CopTemplates;
    std::vector<int> DifficultyIncrementTime;
    float m_TimeBetweenCopSpawn = 5.0f;
    float m_MaxNumberOfCopsAtTheSameTime = 8.0f;
    float m_StartTime = 0.0f;
    float m_TimeAllowedStraightForward = 5.0f;
    // The late-game ramp (0: none), so that a long round keeps getting harder.
    float m_LateGameRampInterval = 0.0f;
    int m_LateGameMaxExtraCops = 0;
    // The ability pickup (carrying a SpecialAbilityScript) and the abilities it may hold.
    engine::Ref<engine::GameObject> AbilityPickupTemplate;
    std::vector<SpecialAbilityItem*> abilityItems;
    float m_TimeBetweenEventualAbilitySpawn = 1.0f;
    float m_AbilitySpawnProbability = 0.0f;
    engine::Ref<engine::GameObject> LootboxTemplate;
    float m_TimeBetweenEventualLootboxSpawn = 1.0f;
    float m_LootboxProbability = 0.0f;
    engine::Ref<engine::GameObject> TrafficCarTemplate;
    float m_TimeBetweenEventualRandomCarSpawn = 1.0f;
    float m_RandomCarSpawnProbability = 0.0f;
    bool m_PackageHunt = false;
    engine::Ref<engine::GameObject> PackageTemplate;
    engine::Ref<engine::GameObject> ObjectsParent;
  };
  const Settings& settings() const { return m_Settings; }
  Settings& settings() { return m_Settings; }

  // The round's state.
  bool roundOver() const { return m_RoundOver; }
  double copCarSpawnTimer() const { return m_CopCarSpawnTimer; }
  double timeSinceRoundStart() const { return m_TimeSinceRoundStart; }
  int numOfCopsActive() const { return m_NumOfCopsActive; }
  float minNumberOfCopsAtTheSameTime() const { return m_MinNumberOfCopsAtTheSameTime; }
  int nearMisses() const { return m_NearMisses; }
  int coinsPickedUpInRound() const { return m_CoinsPickedUpInRound; }
  int gemsPickedUpInRound() const { return m_GemsPickedUpInRound; }
  int currentStage() const { return stage; }

 private:
  engine::Vec3 GetRandomPosition360Degrees(const engine::Transform& trans, float distance);
  // `recount`: update the count of police cars in play when the copy is one.
  engine::GameObject* SpawnObject(const engine::GameObject& original, const engine::Vec3& pos,
                                  bool recount = true);
  void ReArmTimers();
  void PayOut();
  void DestroyRoundObjects();
  void SpawnPackage();
  void CopCheck();
  void ChanceChecks(float dt);
  void AbilityCheck();
  void SpawnCopDeadAheadIfIdle(float dt);
  void HoldCopCount(int count);
  int PoliceCap() const;
  void PrewarmPools();
  void LeaveRound(bool spawnMenuCar);
  void AbandonRound();
  bool FindPlayer();

  Settings m_Settings;
  bool m_RoundOver = true;
  float m_StartTimer = 0.0f;
  // Round and wave times add up many frame times: kept in double so that the checks land just
  // after whole multiples of the spawn period.
  double m_CopCarSpawnTimer = 0.0;
  float m_AbilitySpawnTimer = 0.0f;
  float m_LootboxSpawnTimer = 0.0f;
  float m_RandomCarSpawnTimer = 0.0f;
  float m_TimerAllowedStraightForward = 0.0f;
  engine::Vec3 carAngle{0, 0, 1};
  double m_TimeSinceRoundStart = 0.0;
  double m_TimeSinceNewCopCount = 0.0;
  int m_NumOfCopsActive = 0;
  float m_MinNumberOfCopsAtTheSameTime = 2.0f;
  int m_NearMisses = 0;
  bool LootboxPickedUp = false;
  int m_CoinsPickedUpInRound = 0;
  int m_GemsPickedUpInRound = 0;
  bool doubleRewardUsed = false;
  int stage = 1;
  engine::Ref<engine::GameObject> m_Player;
  engine::Random m_Random;
};
