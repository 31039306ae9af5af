/*
 * Runs a round from its start to its payout: spawns police, pickups, loot boxes and traffic around
 * the player and keeps the count of coins, gems and near misses. Update is the clock: it spawns
 * nothing while m_RoundOver is set or the start delay runs, then lets CopCheck, ChanceChecks and
 * SpawnCopDeadAheadIfIdle act on their timers. Events heard in OnEnable start, end, continue or
 * leave the round. What SpawnObject makes goes under ObjectsParent, so that one sweep clears it.
 * Awake marks the pools that StartGame later fills.
 */
#include "round/RoundManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "abilities/SpecialAbilityScript.h"
#include "base/AbilityEvents.h"
#include "base/RoundEvents.h"
#include "base/RoundStatus.h"
#include "base/Tags.h"
#include "car/CarInstantiator.h"
#include "car/ContactParticles.h"
#include "car/Health.h"
#include "data/PlayerDataManager.h"
#include "pickups/CoinScript.h"
#include "pickups/PackageScript.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Time.h"
#include "round/CopCarScript.h"
#include "round/PoliceHold.h"
#include "round/RoundData.h"
#include "services/PopupStage.h"

// The values live in the nested Settings, so each entry names two members: m_Settings and the
// field inside it.
void RoundManager::DescribeFields(engine::FieldTable& fields) {
  fields.Add("CopTemplates", &RoundManager::m_Settings, &Settings::CopTemplates);
  fields.Add("DifficultyIncrementTime", &RoundManager::m_Settings,
             &Settings::DifficultyIncrementTime);
  fields.Add("m_TimeBetweenCopSpawn", &RoundManager::m_Settings, &Settings::m_TimeBetweenCopSpawn);
  fields.Add("m_MaxNumberOfCopsAtTheSameTime", &RoundManager::m_Settings,
             &Settings::m_MaxNumberOfCopsAtTheSameTime);
  fields.Add("m_StartTime", &RoundManager::m_Settings, &Settings::m_StartTime);
  fields.Add("m_TimeAllowedStraightForward", &RoundManager::m_Settings,
             &Settings::m_TimeAllowedStraightForward);
  fields.Add("m_LateGameRampInterval", &RoundManager::m_Settings,
             &Settings::m_LateGameRampInterval);
  fields.Add("m_LateGameMaxExtraCops", &RoundManager::m_Settings,
             &Settings::m_LateGameMaxExtraCops);
  fields.Add("AbilityPickupTemplate", &RoundManager::m_Settings, &Settings::AbilityPickupTemplate);
  fields.Add("abilityItems", &RoundManager::m_Settings, &Settings::abilityItems);
  fields.Add("m_TimeBetweenEventualAbilitySpawn", &RoundManager::m_Settings,
             &Settings::m_TimeBetweenEventualAbilitySpawn);
  fields.Add("m_AbilitySpawnProbability", &RoundManager::m_Settings,
             &Settings::m_AbilitySpawnProbability);
  fields.Add("LootboxTemplate", &RoundManager::m_Settings, &Settings::LootboxTemplate);
  fields.Add("m_TimeBetweenEventualLootboxSpawn", &RoundManager::m_Settings,
             &Settings::m_TimeBetweenEventualLootboxSpawn);
  fields.Add("m_LootboxProbability", &RoundManager::m_Settings, &Settings::m_LootboxProbability);
  fields.Add("TrafficCarTemplate", &RoundManager::m_Settings, &Settings::TrafficCarTemplate);
  fields.Add("m_TimeBetweenEventualRandomCarSpawn", &RoundManager::m_Settings,
             &Settings::m_TimeBetweenEventualRandomCarSpawn);
  fields.Add("m_RandomCarSpawnProbability", &RoundManager::m_Settings,
             &Settings::m_RandomCarSpawnProbability);
  fields.Add("m_PackageHunt", &RoundManager::m_Settings, &Settings::m_PackageHunt);
  fields.Add("PackageTemplate", &RoundManager::m_Settings, &Settings::PackageTemplate);
  fields.Add("ObjectsParent", &RoundManager::m_Settings, &Settings::ObjectsParent);
}

namespace {
// RoundData is static and outlives a scene, so its zeroing is registered with the process state
// rather than left to a RoundManager.
const engine::ProcessState::Reset kResetRoundData([] {
  RoundData::numCoins = 0;
  RoundData::numGems = 0;
});

const engine::Vec3 kUp(0, 1, 0);

// Police cars in play: those tagged "Cop" that are not already on their way out this frame.
int CountLiveCops() {
  int n = 0;
  for (const engine::GameObject* o : engine::Engine::Current().ObjectsTagged(Tags::COPCAR_TAG))
    if (!o->isMarkedForRemoval()) ++n;
  return n;
}
}  // namespace

// Seeds a generator of its own, so draws that others make from the global one later do not shift
// this sequence.
RoundManager::RoundManager() : m_Random(engine::Random::Global().NextUInt()) {}

// Finds the difficulty tier that holds roundTime, with the times where it begins and ends. An end
// belongs to the tier it closes. With bounds 20, 40, 60, 80, 100, 120, a time of 50 gives tier 2
// from 40 to 60, and 110 gives tier 5 from 100 to 120.
RoundManager::Tier RoundManager::TierFor(double roundTime, const std::vector<int>& bounds) {
  auto bound = [&](size_t i) {
    return static_cast<double>(i < bounds.size() ? bounds[i] : bounds.back());
  };
  // Must come before any call of bound, which reads bounds.back(). The width of 1 keeps CopCheck's
  // division valid when there are no bounds.
  if (bounds.empty()) return {0, 0.0f, 1.0f};
  if (roundTime <= bound(0)) return {0, 0.0f, bound(0)};
  for (int tier = 1; tier <= 4; ++tier)
    if (roundTime <= bound(static_cast<size_t>(tier)))
      return {tier, bound(static_cast<size_t>(tier - 1)), bound(static_cast<size_t>(tier))};
  return {5, bound(4), bound(5)};
}

// Here d is the share of the current tier that has passed. The minimum climbs from 2 to 6 in
// fifths, so d = 0.5 gives 4. Past the end of the tier the current value stays.
float RoundManager::MinimumCopsFor(double d, float current) {
  if (d <= 0.2) return 2;
  if (d <= 0.4) return 3;
  if (d <= 0.6) return 4;
  if (d <= 0.8) return 5;
  if (d <= 1.0) return 6;
  return current;
}

// Zero up to the last bound, then one extra car at once and another for each full interval. With a
// last bound of 120 and an interval of 30, a time of 185 is 65 late: 65 / 30 cuts to 2, plus 1
// makes 3, unless the maximum is lower.
int RoundManager::LateGameExtraCops(double roundTime) const {
  const std::vector<int>& bounds = m_Settings.DifficultyIncrementTime;
  if (bounds.empty() || m_Settings.m_LateGameRampInterval <= 0) return 0;
  const double late = roundTime - bounds.back();
  if (late <= 0) return 0;
  const auto steps = static_cast<int>(late / m_Settings.m_LateGameRampInterval) + 1;
  return std::min(steps, m_Settings.m_LateGameMaxExtraCops);
}

// Wrecked police cars, and the explosions, dust and loot they leave, are kept and made fresh
// for the next ones instead of copied anew.
void RoundManager::Awake() {
  engine::Engine& engine = engine::Engine::Current();
  auto pool = [&engine](const engine::Ref<engine::GameObject>& original) {
    // Only a template at the top of its own tree is pooled; an empty reference, a scene object or
    // a child of another object is passed over.
    if (engine::GameObject* o = original.Get(); o && o->isTemplate() && !o->parent())
      engine.SetPooled(*o);
  };
  for (const auto& cop : m_Settings.CopTemplates) {
    pool(cop);
    // The pool helper copes with an empty reference, but the component lookups below would not.
    if (!cop) continue;
    if (const auto* script = cop->GetComponent<CopCarScript>()) {
      pool(script->ExplosionEffectTemplate);
      pool(script->CoinTemplate);
      pool(script->PremiumTemplate);
    }
    if (const auto* dust = cop->GetComponent<ContactParticles>()) pool(dust->ParticleTemplate);
  }
}

// Kept copies made before a round's first frame, for each police car the round may hold, so
// that no frame of the round copies a car, its effects or its loot anew. A wrecked car goes
// back at the end of its frame, before the next one comes; what it leaves stays a while (an
// explosion 1.7 s, a coin 8 s). At 300 held cars the most ever out at once, per car, were 1.2
// explosions, 7.2 coins, 0.3 gems and 6.3 dust puffs.
namespace {
// Each factor is the measured peak with some room above it. For coins, 2.5 times the default
// maximum of 4 gives 10 per car against the measured 7.2.
constexpr float kExplosionsPerCop = 1.5f;
constexpr float kCoinDropsPerCop = 2.5f;  // times the most coins one wreck drops
constexpr float kGemsPerCop = 0.5f;
constexpr float kDustPerCop = 8.0f;
}  // namespace

// The number of police the pools are sized for. An enabled PoliceHold overrides the settings;
// otherwise it is the normal maximum plus the full late-game ramp, the ceiling CopCheck works up
// to.
int RoundManager::PoliceCap() const {
  if (const PoliceHold* hold = GetComponent<PoliceHold>(); hold && hold->enabled())
    return hold->count;
  return static_cast<int>(m_Settings.m_MaxNumberOfCopsAtTheSameTime) +
         m_Settings.m_LateGameMaxExtraCops;
}

void RoundManager::PrewarmPools() {
  engine::Engine& engine = engine::Engine::Current();
  // A negative count is raised to zero, because the cast to size_t below would turn it into a huge
  // number.
  const auto cap = static_cast<float>(std::max(PoliceCap(), 0));
  auto prewarm = [&engine](const engine::Ref<engine::GameObject>& original, float count) {
    if (const engine::GameObject* o = original.Get(); o && o->isPooled())
      engine.Prewarm(*o, static_cast<size_t>(std::lround(count)));
  };
  for (const auto& cop : m_Settings.CopTemplates) {
    // Each template is prepared for the whole cap, since one template may supply nearly all the
    // cars. A cap of 20 gives 22.5, rounded to 23 cars, and with at most 4 coins a wreck also 30
    // explosions, 200 coins, 10 gems and 160 dust puffs.
    prewarm(cop, cap + cap / 8);
    if (!cop) continue;
    if (const auto* script = cop->GetComponent<CopCarScript>()) {
      prewarm(script->ExplosionEffectTemplate, cap * kExplosionsPerCop);
      prewarm(script->CoinTemplate,
              cap * kCoinDropsPerCop * static_cast<float>(script->MaxNumCoinsSpawn));
      prewarm(script->PremiumTemplate, cap * kGemsPerCop);
    }
    if (const auto* dust = cop->GetComponent<ContactParticles>())
      prewarm(dust->ParticleTemplate, cap * kDustPerCop);
  }
}

// Two of these close the near-miss loop: a full count asks for the shield through
// RoundEvents::onPlayerInvincible, and AbilityEvents::OnPlayerInvincible with false empties the
// count again.
void RoundManager::OnEnable() {
  Listen(CopCarScript::onPlayerNearMiss, &RoundManager::CopCarScript_OnPlayerNearMiss);
  Listen(CopCarScript::onCopDestroyed, &RoundManager::CpCarScript_OnCopDestroyed);
  Listen(Health::onPlayerDeath, &RoundManager::Health_OnPlayerDeath);
  Listen(RoundEvents::startGame, &RoundManager::StartGame);
  Listen(RoundEvents::restartRound, &RoundManager::ResetRound);
  Listen(RoundEvents::onMainMenu, &RoundManager::onMainMenu);
  Listen(RoundEvents::onGoToGarageFromGame, &RoundManager::GameController_onGoToGarageFromGame);
  Listen(RoundEvents::OnContinueRound, &RoundManager::ContinueRound);
  Listen(RoundEvents::onGameOver, &RoundManager::GameController_OnGameOver);
  Listen(CarInstantiator::onCarInstantiated, &RoundManager::CarInstantiator_CarInstantiated);
  Listen(CoinScript::onPickup, &RoundManager::CoinScript_OnPickup);
  Listen(PackageScript::stageCompleted, &RoundManager::PackageScript_OnStageCompleted);
  Listen(AbilityEvents::OnPlayerInvincible, &RoundManager::SpecialAbility_OnPlayerInvincible);
}

// Searches by tag only while no player is held, so it is cheap to call every frame. False means
// there is no car to spawn around.
bool RoundManager::FindPlayer() {
  if (!m_Player) m_Player = engine::Engine::Current().FindWithTag(Tags::PLAYER_TAG);
  return static_cast<bool>(m_Player);
}

void RoundManager::Start() {
  // The heading that SpawnCopDeadAheadIfIdle measures turns against.
  if (FindPlayer()) carAngle = m_Player->transform().forward();
  if (m_Settings.m_PackageHunt) SpawnPackage();
}

// A point on a ring around trans, in whole degrees from 0 to 359, raised by one unit. The turn is
// about the world's vertical, so the forward's own tilt remains: with forward.y at 0.1 and a
// distance of 100 the point lies 10 + 1 units higher.
engine::Vec3 RoundManager::GetRandomPosition360Degrees(const engine::Transform& trans,
                                                       float distance) {
  const int degrees = m_Random.Range(0, 360);
  const engine::Vec3 direction =
      engine::AngleAxis(static_cast<float>(degrees), kUp) * trans.forward();
  return trans.position() + direction * distance + kUp;
}

// The copy takes its rotation from the original, which is why SpawnCop turns the template first.
// Pass recount as false when spawning a batch and set m_NumOfCopsActive afterwards; otherwise
// every police car walks the whole tagged list.
engine::GameObject* RoundManager::SpawnObject(const engine::GameObject& original,
                                              const engine::Vec3& pos, bool recount) {
  engine::GameObject* copy = engine::Instantiate(original, pos, original.transform().rotation());
  if (m_Settings.ObjectsParent) copy->SetParent(m_Settings.ObjectsParent.Get(), true);
  if (engine::Log::Shows(engine::LogLevel::Info))
    engine::Log::Info("Spawned Object: " + copy->name());
  if (recount && copy->CompareTag(Tags::COPCAR_TAG)) m_NumOfCopsActive = CountLiveCops();
  return copy;
}

engine::GameObject* RoundManager::GetCopCar(double roundTime) {
  if (m_Settings.CopTemplates.empty()) return nullptr;
  // The tier picks the newest template allowed, held to the last one in the list. About 70% of the
  // cars are of that kind and the rest are shared by the older ones: in tier 2 of a longer list,
  // index 2 gets 70% and indexes 0 and 1 get 15% each.
  const int newest = std::min(TierFor(roundTime, m_Settings.DifficultyIncrementTime).index,
                              static_cast<int>(m_Settings.CopTemplates.size()) - 1);
  if (newest == 0) return m_Settings.CopTemplates[0].Get();
  if (m_Random.Value() <= 0.3f) return m_Settings.CopTemplates[m_Random.Range(0, newest)].Get();
  return m_Settings.CopTemplates[newest].Get();
}

// Places a police car on the line of the player's forward; a negative dist puts it behind.
// carRotation is relative to the player's heading, so 180 faces the opposite way. Without a player
// or a template nothing happens.
void RoundManager::SpawnCop(float dist, float carRotation) {
  if (!FindPlayer()) return;
  engine::GameObject* cop = GetCopCar(m_TimeSinceRoundStart);
  if (!cop) return;
  const engine::Transform& player = m_Player->transform();
  const engine::Vec3 position = player.position() + player.forward() * dist + kUp;
  // The template keeps this orientation for later timed spawns too.
  cop->transform().SetRotation(engine::AngleAxis(carRotation, kUp) * player.rotation());
  SpawnObject(*cop, position);
}

void RoundManager::Update() {
  if (m_RoundOver) return;
  FindPlayer();
  const float dt = engine::Time::deltaTime;
  m_StartTimer -= dt;
  // Round time and the spawn timers stand still until the start delay is over, so difficulty is
  // measured from its end.
  if (m_StartTimer > 0) return;

  m_CopCarSpawnTimer -= dt;
  m_AbilitySpawnTimer -= dt;
  m_LootboxSpawnTimer -= dt;
  m_RandomCarSpawnTimer -= dt;
  m_TimeSinceRoundStart += dt;
  m_TimeSinceNewCopCount += dt;

  // Returning here keeps the normal spawns quiet. Their timers still run down, so they are due at
  // once if the hold is switched off mid-round.
  if (const PoliceHold* hold = GetComponent<PoliceHold>(); hold && hold->enabled()) {
    HoldCopCount(hold->count);
    return;
  }
  if (m_CopCarSpawnTimer <= 0) CopCheck();
  ChanceChecks(dt);
  SpawnCopDeadAheadIfIdle(dt);
}

void RoundManager::CopCheck() {
  // Late in a round a check also brings as many more cars as the ramp has added, so that the
  // police crashing into each other cannot keep the count down.
  const int extra = LateGameExtraCops(m_TimeSinceRoundStart);
  // SpawnObject recounts the police, so the conditions see each new car. With 5 active, a minimum
  // of 6, a maximum of 8 and an extra of 3, the limits are 11 and 9 and up to four cars may come:
  // the count goes from 5 to 9.
  for (int spawned = 0; spawned <= extra && m_Player &&
                        m_NumOfCopsActive < m_Settings.m_MaxNumberOfCopsAtTheSameTime + extra &&
                        m_NumOfCopsActive < m_MinNumberOfCopsAtTheSameTime + extra;
       ++spawned) {
    engine::GameObject* cop = GetCopCar(m_TimeSinceRoundStart);
    if (!cop) break;
    SpawnObject(*cop, GetRandomPosition360Degrees(m_Player->transform(), 100));
  }
  // The new minimum is worked out after the spawning, so it takes effect at the next check. Ten
  // seconds into a tier 20 wide, d is 0.5 and the minimum becomes 4.
  const Tier tier = TierFor(m_TimeSinceRoundStart, m_Settings.DifficultyIncrementTime);
  const double d = m_TimeSinceNewCopCount / (tier.upper - tier.lower);
  m_MinNumberOfCopsAtTheSameTime = MinimumCopsFor(d, m_MinNumberOfCopsAtTheSameTime);
  const double lastBound =
      m_Settings.DifficultyIncrementTime.empty() ? 0.0 : m_Settings.DifficultyIncrementTime.back();
  // A finished tier starts the climb again from 2. After the last bound the time is left to grow,
  // so d stays above 1 and the minimum reached is kept.
  if (d >= 1.0 && m_TimeSinceRoundStart < lastBound) m_TimeSinceNewCopCount = 0;
  m_CopCarSpawnTimer = m_Settings.m_TimeBetweenCopSpawn;
}

void RoundManager::ChanceChecks(float) {
  if (m_AbilitySpawnTimer <= 0) AbilityCheck();
  // A loot box already picked up stops further ones for the round. The timer then stays below
  // zero, which does no harm since the flag is tested with it.
  if (m_LootboxSpawnTimer <= 0 && !LootboxPickedUp && m_Settings.LootboxTemplate) {
    if (m_Random.Value() < m_Settings.m_LootboxProbability && m_Player)
      SpawnObject(*m_Settings.LootboxTemplate,
                  GetRandomPosition360Degrees(m_Player->transform(), 50));
    // Set whether or not the draw succeeded: the probability applies once per interval, not once
    // per frame. The traffic car below follows the same pattern.
    m_LootboxSpawnTimer = m_Settings.m_TimeBetweenEventualLootboxSpawn;
  }
  if (m_RandomCarSpawnTimer <= 0 && m_Settings.TrafficCarTemplate) {
    if (m_Random.Value() < m_Settings.m_RandomCarSpawnProbability && m_Player)
      SpawnObject(*m_Settings.TrafficCarTemplate,
                  GetRandomPosition360Degrees(m_Player->transform(), 50));
    m_RandomCarSpawnTimer = m_Settings.m_TimeBetweenEventualRandomCarSpawn;
  }
}

// The pickup template carries the item drawn, so the copy gives that ability.
void RoundManager::AbilityCheck() {
  // Set first, so that each early return below still waits a full interval instead of trying again
  // next frame.
  m_AbilitySpawnTimer = m_Settings.m_TimeBetweenEventualAbilitySpawn;
  engine::GameObject* pickupTemplate = m_Settings.AbilityPickupTemplate.Get();
  if (m_Random.Value() >= m_Settings.m_AbilitySpawnProbability || !m_Player || !pickupTemplate)
    return;
  auto* pickup = pickupTemplate->GetComponent<SpecialAbilityScript>();
  const std::vector<SpecialAbilityItem*>& items = m_Settings.abilityItems;
  if (!pickup || items.empty()) {
    engine::Log::Error(
        "<RoundManager> the ability pickup has no SpecialAbilityScript or no abilities");
    return;
  }
  // Has to precede SpawnObject, because the copy is made from the template as it stands. Range
  // leaves out its upper end, so size() never comes up as an index.
  pickup->SetSpecialAbilityItem(
      items[static_cast<size_t>(m_Random.Range(0, static_cast<int>(items.size())))]);
  SpawnObject(*pickupTemplate, GetRandomPosition360Degrees(m_Player->transform(), 50));
}

void RoundManager::SpawnCopDeadAheadIfIdle(float dt) {
  if (!m_Player) return;
  const engine::Vec3 forward = m_Player->transform().forward();
  // Compared with the stored heading, not with the last frame's, so a slow curve adds up: at 2
  // degrees a second it passes 10 degrees after about 5 seconds and restarts the timer.
  if (engine::Angle(carAngle, forward) > 10.0f) {
    carAngle = forward;
    m_TimerAllowedStraightForward = m_Settings.m_TimeAllowedStraightForward;
    return;
  }
  m_TimerAllowedStraightForward -= dt;
  if (m_TimerAllowedStraightForward <= 0) {
    // 50 units ahead and turned by 180 degrees: head-on to a player who has driven straight for
    // too long.
    SpawnCop(50, 180);
    m_TimerAllowedStraightForward = m_Settings.m_TimeAllowedStraightForward;
  }
}

// Stress runs: the police count is topped up to the held number at once, spread over a ring
// 40 to 140 units around the player so that the new cars do not land on one another.
void RoundManager::HoldCopCount(int count) {
  if (!m_Player) return;
  // The missing cars come all at once, counted once: a crowded round refills many in a frame.
  const int missing = count - m_NumOfCopsActive;
  // The hold only fills up. A surplus is left to wreck itself, as no car is removed here.
  if (missing <= 0) return;
  for (int i = 0; i < missing; ++i) {
    engine::GameObject* cop = GetCopCar(m_TimeSinceRoundStart);
    if (!cop) break;
    const float distance = m_Random.Range(40.0f, 140.0f);
    SpawnObject(*cop, GetRandomPosition360Degrees(m_Player->transform(), distance), false);
  }
  // One count for the whole batch, replacing those that SpawnObject was told to skip.
  m_NumOfCopsActive = CountLiveCops();
}

// Puts the clock and difficulty back to the start of a round. ContinueRound does not call it, so a
// continued round keeps its elapsed time and its tier.
void RoundManager::ReArmTimers() {
  m_MinNumberOfCopsAtTheSameTime = 2;
  m_TimeSinceRoundStart = 0;
  m_StartTimer = m_Settings.m_StartTime;
  m_CopCarSpawnTimer = m_Settings.m_TimeBetweenCopSpawn;
  m_AbilitySpawnTimer = m_Settings.m_TimeBetweenEventualAbilitySpawn;
  m_LootboxSpawnTimer = m_Settings.m_TimeBetweenEventualLootboxSpawn;
  m_RandomCarSpawnTimer = m_Settings.m_TimeBetweenEventualRandomCarSpawn;
  m_TimerAllowedStraightForward = m_Settings.m_TimeAllowedStraightForward;
}

// Credits the counters and empties them, so a second call adds nothing. It runs on restarting or
// leaving, not at game over, which leaves AdManager_OnWatchedAd time to double them.
void RoundManager::PayOut() {
  PlayerDataManager::AddCurrency(m_CoinsPickedUpInRound);
  PlayerDataManager::AddPremiumCurrency(m_GemsPickedUpInRound);
  m_CoinsPickedUpInRound = 0;
  m_GemsPickedUpInRound = 0;
}

void RoundManager::DestroyRoundObjects() {
  if (!m_Settings.ObjectsParent) return;
  for (const auto& child : m_Settings.ObjectsParent->children()) engine::Destroy(child.get());
}

// Clears the old objects, fills the pools and resets the state before the two opening police cars.
// The active count must be zeroed before SpawnCop, since SpawnObject sets it to the real number.
// Coins still held are dropped here, not paid out.
void RoundManager::StartGame() {
  DestroyRoundObjects();
  PrewarmPools();
  ReArmTimers();
  m_CoinsPickedUpInRound = 0;
  m_GemsPickedUpInRound = 0;
  doubleRewardUsed = false;
  m_RoundOver = false;
  LootboxPickedUp = false;
  m_NumOfCopsActive = 0;
  FindPlayer();
  SpawnCop(150, 180);
  SpawnCop(-50, 180);
  m_NearMisses = 0;
  onNearMissUpdate.Raise(0);
}

void RoundManager::ResetRound() {
  PayOut();
  DestroyRoundObjects();
  ReArmTimers();
  // Cleared before the new car is asked for, because CarInstantiator_CarInstantiated brings the
  // opening police only while the round is on.
  m_RoundOver = false;
  LootboxPickedUp = false;
  doubleRewardUsed = false;
  RoundEvents::onInstantiatePlayer.Raise();
  m_NumOfCopsActive = 0;
  m_NearMisses = 0;
  onNearMissUpdate.Raise(0);
}

void RoundManager::onMainMenu() { LeaveRound(true); }

void RoundManager::GameController_onGoToGarageFromGame() { LeaveRound(false); }

// Back to the menus: a car for the menu scene, or none for the garage.
void RoundManager::LeaveRound(bool spawnMenuCar) {
  // Has to be read before m_RoundOver is set below, as it tells an ended round, which pays, from
  // an abandoned one, which does not.
  if (m_RoundOver)
    PayOut();
  else
    AbandonRound();
  ReArmTimers();
  // Set before the menu car is asked for, so that its arrival brings no police.
  m_RoundOver = true;
  LootboxPickedUp = false;
  doubleRewardUsed = false;
  if (spawnMenuCar) RoundEvents::onInstantiatePlayer.Raise();
  m_NumOfCopsActive = 0;
  m_NearMisses = 0;
  onNearMissUpdate.Raise(0);
  DestroyRoundObjects();
}

// A round left while still on (the pause screen's MENU) earns nothing: coins and gems are
// credited only for a round that ended. Its car goes as a wreck goes at the end of a round, so
// that no second player car drives on beside the menu's.
void RoundManager::AbandonRound() {
  m_CoinsPickedUpInRound = 0;
  m_GemsPickedUpInRound = 0;
  if (engine::GameObject* car = Health::FindCarInPlay()) engine::Destroy(car);
}

void RoundManager::ContinueRound() {
  // Asked for while the round is still over, so a car that arrives during this call brings no
  // opening police. Time, coins, near misses and doubleRewardUsed all carry on from before.
  RoundEvents::onInstantiatePlayer.Raise();
  m_RoundOver = false;
  m_NumOfCopsActive = 0;
  LootboxPickedUp = false;
}

void RoundManager::GameController_OnGameOver() {
  m_RoundOver = true;
  // Copied while the counters are still full, since PayOut empties them. The figures stay as they
  // were at game over even if the reward is doubled later.
  RoundData::numCoins = m_CoinsPickedUpInRound;
  RoundData::numGems = m_GemsPickedUpInRound;
  engine::Log::Info("ROUNDATA SET: " + std::to_string(m_CoinsPickedUpInRound));
}

void RoundManager::CopCarScript_OnPlayerNearMiss() {
  // A full count ignores further near misses until the shield ends, so the shield is asked for
  // once per filling.
  if (m_NearMisses >= m_MaxNearMisses) return;
  ++m_NearMisses;
  if (m_RoundOver) return;
  onNearMissUpdate.Raise(m_NearMisses);
  if (m_NearMisses == m_MaxNearMisses) RoundEvents::onPlayerInvincible.Raise();
}

void RoundManager::SpecialAbility_OnPlayerInvincible(bool invincible) {
  // Only a full count is emptied. A shield from another source that ends earlier leaves a partial
  // count alone.
  if (invincible || m_NearMisses < m_MaxNearMisses) return;
  m_NearMisses = 0;
  onNearMissUpdate.Raise(0);
}

void RoundManager::CpCarScript_OnCopDestroyed(engine::GameObject*) {
  // The event comes before the car is marked for removal, so CountLiveCops still includes it and
  // one is taken off.
  m_NumOfCopsActive = CountLiveCops() - 1;
}

// Stops spawning and coin counting at the death itself, without waiting for game over.
void RoundManager::Health_OnPlayerDeath() { m_RoundOver = true; }

void RoundManager::CarInstantiator_CarInstantiated(engine::GameObject* go) {
  m_Player = go;
  // A car that arrives outside a round, such as the menu's, becomes the player but draws no
  // police.
  if (m_RoundOver) return;
  SpawnCop(150, 180);
  SpawnCop(-50, 180);
}

void RoundManager::CoinScript_OnPickup(int amount, bool isPremium) {
  if (m_RoundOver) return;
  (isPremium ? m_GemsPickedUpInRound : m_CoinsPickedUpInRound) += amount;
}

void RoundManager::AdManager_OnWatchedAd(bool success) {
  // Doubles once per round: 30 coins become 60, and a second success changes nothing until a
  // start, restart or exit clears the flag.
  if (!success || doubleRewardUsed) return;
  doubleRewardUsed = true;
  m_CoinsPickedUpInRound *= 2;
  m_GemsPickedUpInRound *= 2;
}

void RoundManager::SpawnPackage() {
  if (!m_Settings.PackageTemplate || !FindPlayer()) return;
  // Made directly rather than by SpawnObject, so the package is not under ObjectsParent and the
  // sweep between rounds does not touch it.
  engine::Instantiate(*m_Settings.PackageTemplate,
                      GetRandomPosition360Degrees(m_Player->transform(), 500),
                      engine::Quat(1, 0, 0, 0));
}

void RoundManager::PackageScript_OnStageCompleted() {
  // Freezes game time while the player chooses between cashing out and going on; NextStage sets it
  // running again.
  engine::Time::timeScale = 0;
  if (PopupStage* popup = PopupStage::instance())
    popup->Choice(RoundStatus::Score(), 0, {this, &RoundManager::CashOut},
                  {this, &RoundManager::NextStage});
}

void RoundManager::NextStage() {
  if (PopupStage* popup = PopupStage::instance())
    if (popup->popupStagePanelObject) popup->popupStagePanelObject->SetActive(false);
  ++stage;
  SpawnPackage();
  engine::Time::timeScale = 1;
  engine::Log::Info("Next stage: " + std::to_string(stage));
}

void RoundManager::CashOut() {
  engine::Log::Info("Cash out!");
  engine::Engine::Current().LoadScene("Scenes/MainMenu");
}
