/*
 * Runs a RoundManager on a bare player object and simple templates, and checks how it spawns
 * police, counts near misses and coins, resets a round, runs the package hunt and drops ability
 * pickups. Most tests change a few settings, start a round, advance the engine at 60 frames a
 * second and count tagged objects. Others raise the game's static events or call the manager's
 * handlers directly, in place of the cars, pickups and panels that would do so in play. Order
 * matters there: death closes the counting, game over publishes the totals, and leaving for the
 * menu pays them out.
 */
#include "round/RoundManager.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "EventProbe.h"
#include "abilities/SpecialAbilityScript.h"
#include "base/RoundEvents.h"
#include "car/Health.h"
#include "data/DataManager.h"
#include "data/PlayerDataManager.h"
#include "flow/GameController.h"
#include "pickups/CoinScript.h"
#include "pickups/PackageScript.h"
#include "platform/online/FakeHostedDatabase.h"
#include "platform/online/Online.h"
#include "platform/ui/Button.h"
#include "round/CopCarScript.h"
#include "round/PoliceHold.h"
#include "round/RoundData.h"
#include "services/PopupStage.h"

using engine::GameObject;

class RoundManagerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    player = GameObject::Create("Player");
    player->SetTag("Car");
    for (int i = 0; i < 6; ++i) {
      // The templates carry the Cop tag as well, but Cops() doesn't see them: right after a round
      // starts it gives 2, not 8.
      GameObject* t = engine().CreateTemplate("Cop" + std::to_string(i));
      t->SetTag("Cop");
      templates.push_back(t);
    }
    GameObject* object = GameObject::Create("RoundManager");
    round = object->AddComponent<RoundManager>();
    RoundManager::Settings& settings = round->settings();
    settings.CopTemplates = {templates.begin(), templates.end()};
    settings.DifficultyIncrementTime = {60, 120, 180, 240, 300, 360};
    settings.m_TimeBetweenCopSpawn = 5;
    // This maximum and the 1000 s below are large enough to keep both rules out of the way; the
    // tests about them set their own values.
    settings.m_MaxNumberOfCopsAtTheSameTime = 100;
    settings.m_TimeAllowedStraightForward = 1000;
    settings.ObjectsParent = GameObject::Create("ObjectsParent");
  }
  int Cops() { return static_cast<int>(engine().FindGameObjectsWithTag("Cop").size()); }

  GameObject* player = nullptr;
  std::vector<GameObject*> templates;
  RoundManager* round = nullptr;
};

// A bound still belongs to the tier it closes: 60 is in tier 0 and 60.01 in tier 1. Times past the
// last bound stay in the last tier, so 1000 gives tier 5 with the bounds 300 to 360.
TEST(RoundTiers, BoundsOfTheTierTable) {
  const std::vector<int> t = {60, 120, 180, 240, 300, 360};
  struct Case {
    float time;
    int tier;
    float lower, upper;
  };
  const Case cases[] = {{0, 0, 0, 60},          {60, 0, 0, 60},        {60.01f, 1, 60, 120},
                        {120, 1, 60, 120},      {180.5f, 3, 180, 240}, {300, 4, 240, 300},
                        {300.01f, 5, 300, 360}, {1000, 5, 300, 360}};
  for (const Case& c : cases) {
    const auto tier = RoundManager::TierFor(c.time, t);
    EXPECT_EQ(tier.index, c.tier) << c.time;
    EXPECT_EQ(tier.lower, c.lower) << c.time;
    EXPECT_EQ(tier.upper, c.upper) << c.time;
  }
}

TEST_F(RoundManagerTest, TierZeroAlwaysUsesTheFirstTemplateAndLaterTiersMostlyTheNewest) {
  for (int i = 0; i < 50; ++i) EXPECT_EQ(round->GetCopCar(60), templates[0]);
  int newest = 0;
  for (int i = 0; i < 1000; ++i) {
    GameObject* t = round->GetCopCar(200);  // tier 3
    EXPECT_TRUE(t == templates[0] || t == templates[1] || t == templates[2] || t == templates[3]);
    newest += t == templates[3];
  }
  // About 7 in 10 picks should be the newest template. For 1000 independent draws the standard
  // deviation is about 14.5, so a margin of 60 is roughly four of them and a chance failure is
  // very rare.
  EXPECT_NEAR(newest, 700, 60);
}

// The worked example: first round, T0 = 60, T1 = 120, a check every 5 s, no quiet time.
TEST_F(RoundManagerTest, TheMinimumPoliceCountRampsInWaves) {
  Frames(1);
  round->StartGame();
  std::vector<int> minimumAtChecks;
  for (int frame = 0; frame < 66 * 60; ++frame) {
    const float before = round->copCarSpawnTimer();
    Frames(1);
    // The timer counts down and jumps up when it is re-armed, so a rise within one frame marks a
    // check. 66 s at one check every 5 s give 13 of them.
    if (round->copCarSpawnTimer() > before)
      minimumAtChecks.push_back(static_cast<int>(round->minNumberOfCopsAtTheSameTime()));
  }
  // The first twelve values climb from 2 to 6 during tier 0. The thirteenth check, at about 65 s,
  // falls in tier 1, where a new wave begins at 2 again.
  EXPECT_EQ(minimumAtChecks, (std::vector<int>{2, 2, 3, 3, 4, 4, 4, 5, 5, 6, 6, 6, 2}));
}

TEST_F(RoundManagerTest, PastTheLastBoundTheLateGameRampAddsPoliceCarsUpToItsCap) {
  RoundManager::Settings& settings = round->settings();
  settings.m_LateGameRampInterval = 20;
  settings.m_LateGameMaxExtraCops = 3;
  const struct {
    double time;
    int extra;
  } cases[] = {{0, 0}, {360, 0}, {360.01, 1}, {379.9, 1}, {380, 2}, {400, 3}, {5000, 3}};
  // The ramp adds one car as soon as the last bound of 360 is passed and one more for each full 20
  // s after it. At 380 that is 1 + 1 = 2, at 400 it is 1 + 2 = 3, and at 5000 the cap holds it at
  // 3.
  for (const auto& c : cases) EXPECT_EQ(round->LateGameExtraCops(c.time), c.extra) << c.time;

  // A short ramp of tiers: the minimum stands at 4 from the last bound (60 s) on.
  settings.DifficultyIncrementTime = {10, 20, 30, 40, 50, 60};
  // Lower than 4 + 3 = 7, so the second pass shows that the ramp's cars are not held back by the
  // maximum.
  settings.m_MaxNumberOfCopsAtTheSameTime = 5;
  settings.m_LateGameRampInterval = 10;
  for (const int maxExtra : {0, 3}) {
    SCOPED_TRACE(maxExtra);
    settings.m_LateGameMaxExtraCops = maxExtra;
    Frames(1);
    round->StartGame();
    // 120 s end 60 s after the last bound, where the ramp of one car per 10 s has long reached its
    // cap of 3.
    Frames(120 * 60);
    EXPECT_EQ(Cops(), 4 + maxExtra) << "the minimum, raised by the ramp above the maximum of 5";
  }
  // Police wrecked all at once come back faster: a check brings the ramp's cars plus one.
  for (GameObject* cop : engine().FindGameObjectsWithTag("Cop")) engine::Destroy(cop);
  // Destroyed objects leave the scene as the frame runs, so it has to pass before the count starts
  // from none.
  Frames(1);
  round->CpCarScript_OnCopDestroyed(nullptr);
  Frames(5 * 60);
  // 3 cars from the ramp and 1 for the loss reported above.
  EXPECT_EQ(Cops(), 4);
}

TEST_F(RoundManagerTest, QuietStartTimeThenOneSpawnPerCheckBelowTheMinimum) {
  round->settings().m_StartTime = 3;
  Frames(1);
  round->StartGame();
  EXPECT_EQ(Cops(), 2) << "the two police cars of the round start";
  // Stops two frames short of the 3 s, so the round's clock must still read exactly 0.
  Frames(3 * 60 - 2);
  EXPECT_EQ(round->timeSinceRoundStart(), 0.0f);
  // Only the manager is told of a loss; both cars stay in the scene. That is why the spawn below
  // takes Cops() from 2 to 3.
  round->CpCarScript_OnCopDestroyed(nullptr);  // one of the two counts as gone
  round->settings().m_MaxNumberOfCopsAtTheSameTime = 4;
  // The last two frames of the quiet time, one period of 5 s, and a frame to spare.
  Frames(2 + 5 * 60 + 1);
  EXPECT_EQ(Cops(), 3) << "one spawn for the one expired police timer";
  EXPECT_EQ(round->numOfCopsActive(), 3);
  Frames(5 * 60);
  EXPECT_EQ(Cops(), 3) << "at the minimum nothing spawns";
}

TEST_F(RoundManagerTest, APoliceHoldKeepsTheCountAtItsNumberWhileTheTimersStayQuiet) {
  // The hold sits on the manager's own object and is there before the round starts. Its 4 means
  // two cars on top of the two that a round start brings.
  round->gameObject().AddComponent<PoliceHold>()->count = 4;
  Frames(1);
  round->StartGame();
  Frames(2);
  EXPECT_EQ(Cops(), 4) << "topped up at once";
  GameObject* lost = engine().FindGameObjectsWithTag("Cop").front();
  // The manager hears of the loss while the car still exists, and the car is destroyed after that.
  round->CpCarScript_OnCopDestroyed(lost);  // raised as the wreck goes
  engine::Destroy(lost);
  Frames(2);
  EXPECT_EQ(Cops(), 4) << "a lost car is replaced";
  Frames(66 * 60);  // by now the rising minimum alone would want six
  EXPECT_EQ(Cops(), 4);
}

TEST_F(RoundManagerTest, ADriverHoldingOneHeadingGetsAHeadOnCopEveryPeriod) {
  round->settings().m_TimeAllowedStraightForward = 5;
  // With a maximum of 0 and 1000 s between checks, the ordinary spawning adds nothing, so each car
  // beyond the first two comes from the straight-driving rule.
  round->settings().m_MaxNumberOfCopsAtTheSameTime = 0;  // above the maximum all along
  round->settings().m_TimeBetweenCopSpawn = 1000;
  Frames(1);
  round->StartGame();
  // One period of 5 s with two frames to spare: the two cars of the start and one head-on car.
  Frames(5 * 60 + 2);
  EXPECT_EQ(Cops(), 3);
  player->transform().SetEulerAngles({0, 8, 0});  // within 10 degrees: still straight
  Frames(5 * 60);
  EXPECT_EQ(Cops(), 4);
  GameObject* last = engine().FindGameObjectsWithTag("Cop").back();
  EXPECT_NEAR(glm::distance(last->transform().position(), player->transform().position()), 50.01f,
              0.1f);
  // The dot product of two unit directions is -1 when they are opposite; below -0.99 they are
  // within about 8 degrees of that.
  EXPECT_LT(glm::dot(last->transform().forward(), player->transform().forward()), -0.99f)
      << "head-on";
  player->transform().SetEulerAngles({0, 40, 0});
  Frames(4 * 60);
  EXPECT_EQ(Cops(), 4) << "turning re-arms the timer";
}

TEST_F(RoundManagerTest, NearMissCountingAndTheBonus) {
  Frames(1);
  round->StartGame();
  EventProbe<int> update(RoundManager::onNearMissUpdate);
  EventProbe<> bonus(RoundEvents::onPlayerInvincible);
  // The third near miss starts the bonus, so the fourth raises neither an update nor a second
  // bonus.
  for (int i = 0; i < 4; ++i) CopCarScript::onPlayerNearMiss.Raise();
  EXPECT_EQ(update.count(), 3) << "a fourth near miss during the bonus changes nothing";
  EXPECT_EQ(bonus.count(), 1);
  // The start of the shield leaves the count at 3. Its end sets the count to 0 and raises an
  // update with that 0, the fourth update in all.
  round->SpecialAbility_OnPlayerInvincible(true);
  EXPECT_EQ(round->nearMisses(), 3);
  round->SpecialAbility_OnPlayerInvincible(false);
  EXPECT_EQ(round->nearMisses(), 0);
  EXPECT_EQ(std::get<0>(update.calls.back()), 0);

  Health::onPlayerDeath.Raise();
  CopCarScript::onPlayerNearMiss.Raise();
  EXPECT_EQ(round->nearMisses(), 1) << "counted silently after the round is over";
  // Still the three near misses and the one reset. The near miss after death changed the count but
  // raised no update.
  EXPECT_EQ(update.count(), 4);
}

TEST_F(RoundManagerTest, CoinsAfterDeathAreNotCountedAndADoublingAppliesOnce) {
  Frames(1);
  round->StartGame();
  CoinScript::onPickup.Raise(10, false);
  CoinScript::onPickup.Raise(1, true);
  Health::onPlayerDeath.Raise();
  // Comes after the death, so the total stays at 10 coins and not 20.
  CoinScript::onPickup.Raise(10, false);
  RoundEvents::onGameOver.Raise();
  EXPECT_EQ(RoundData::numCoins, 10);
  EXPECT_EQ(RoundData::numGems, 1);
  // An ad that was not watched to its end changes nothing. The first full one turns 10 coins and 1
  // gem into 20 and 2, and the second must not make them 40 and 4.
  round->AdManager_OnWatchedAd(false);
  round->AdManager_OnWatchedAd(true);
  round->AdManager_OnWatchedAd(true);
  EXPECT_EQ(round->coinsPickedUpInRound(), 20);
  EXPECT_EQ(round->gemsPickedUpInRound(), 2);
}

TEST_F(RoundManagerTest, ResetRoundClearsTheRoundAndLeavesTheNewCarsTwoCops) {
  Frames(1);
  round->StartGame();
  round->CopCarScript_OnPlayerNearMiss();
  round->CopCarScript_OnPlayerNearMiss();
  // A child of ObjectsParent, which is how the reset finds what belongs to the round.
  GameObject* loot = GameObject::Create("Loot", round->settings().ObjectsParent.Get());
  engine::Ref<GameObject> lootRef(loot);
  // The car spawner answers onInstantiatePlayer with a new car at once.
  struct Spawner {
    RoundManager* round;
    GameObject* car;
    void Spawn() { round->CarInstantiator_CarInstantiated(car); }
  } spawner{round, player};
  // The handler has to be in place before ResetRound, which asks for a new car. It is removed
  // afterwards because the event is static and would otherwise keep a pointer to a local object
  // that is gone.
  RoundEvents::onInstantiatePlayer.Add(&spawner, &Spawner::Spawn);
  Health::onPlayerDeath.Raise();
  round->ResetRound();
  RoundEvents::onInstantiatePlayer.Remove(&spawner, &Spawner::Spawn);
  EXPECT_EQ(round->numOfCopsActive(), 0);
  EXPECT_EQ(round->nearMisses(), 0);
  EXPECT_FALSE(round->roundOver());
  // Lets the removals take effect. A count of 2 afterwards also shows that the first round's
  // police cars went, since otherwise there would be 4.
  Frames(1);
  EXPECT_FALSE(lootRef) << "the round's objects are swept away";
  EXPECT_EQ(Cops(), 2) << "the new car's two police cars";
  Frames(5 * 60);
  EXPECT_EQ(Cops(), 3) << "the first check spawns a third";
}

TEST_F(RoundManagerTest, PackageHuntStagesPauseTheGameAndGoOnWithTheNextPackage) {
  GameObject* packageTemplate = engine().CreateTemplate("Package");
  round->settings().m_PackageHunt = true;
  round->settings().PackageTemplate = packageTemplate;
  GameObject* stageObject = GameObject::Create("Stage");
  auto* popup = stageObject->AddComponent<PopupStage>();
  popup->popupStagePanelObject = GameObject::Create("Body", stageObject);
  popup->button1 = GameObject::Create("CashOut", stageObject)->AddComponent<engine::Button>();
  popup->button2 = GameObject::Create("Next", stageObject)->AddComponent<engine::Button>();
  // Hidden at first, so that finding it active later proves that the completed stage opened it.
  popup->popupStagePanelObject->SetActive(false);
  auto packages = [&] {
    int n = 0;
    for (GameObject* o : engine().objects())
      n += o->name() == "Package" && !o->isMarkedForRemoval();
    return n;
  };
  Frames(1);
  ASSERT_EQ(packages(), 1);

  PackageScript::stageCompleted.Raise();
  EXPECT_EQ(engine::Time::timeScale, 0.0f);
  EXPECT_TRUE(popup->popupStagePanelObject->activeSelf());
  popup->button2->Click();
  EXPECT_EQ(round->currentStage(), 2);
  EXPECT_EQ(engine::Time::timeScale, 1.0f);
  EXPECT_FALSE(popup->popupStagePanelObject->activeSelf());
  // The stage was completed by raising the event, not by picking anything up, so the first package
  // is still there beside the new one.
  EXPECT_EQ(packages(), 2);
}

TEST_F(RoundManagerTest, TheRoundsCoinsAreCreditedWhenThePlayerLeavesTheEndedRound) {
  engine::Online::UseDatabase(std::make_shared<engine::FakeHostedDatabase>());
  DataManager::Instance()->TimeOut = 0.5f;
  // A few frames for the player data to arrive from the fake database; the amounts below can't be
  // read without it.
  Frames(3);
  PlayerDataManager* players = PlayerDataManager::Instance();
  ASSERT_TRUE(players->playerData);
  const int coins = players->Currency(), gems = players->PremiumCurrency();
  round->StartGame();
  CoinScript::onPickup.Raise(30, false);
  CoinScript::onPickup.Raise(2, true);
  Health::onPlayerDeath.Raise();
  RoundEvents::onGameOver.Raise();
  round->AdManager_OnWatchedAd(true);
  EXPECT_EQ(players->Currency(), coins) << "nothing is paid while the panel shows";
  round->onMainMenu();
  // The ad doubled 30 coins to 60 and 2 gems to 4, and leaving the round pays the doubled amounts.
  EXPECT_EQ(players->Currency(), coins + 60);
  EXPECT_EQ(players->PremiumCurrency(), gems + 4);
  round->onMainMenu();
  EXPECT_EQ(players->Currency(), coins + 60) << "paid once";
}

// Each check draws once: below the probability a pickup of a random listed ability lands 50 units
// from the player; the timer re-arms either way.
TEST_F(RoundManagerTest, AbilityPickupsSpawnFiftyUnitsAwayWithAListedAbility) {
  GameObject* pickup = engine().CreateTemplate("AbilityPickup");
  pickup->AddComponent<SpecialAbilityScript>();
  SpecialAbilityItem oil, spikes;
  round->settings().AbilityPickupTemplate = pickup;
  round->settings().abilityItems = {&oil, &spikes};
  round->settings().m_TimeBetweenEventualAbilitySpawn = 2;
  round->settings().m_AbilitySpawnProbability = 1;
  auto pickups = [&] { return engine().FindObjectsOfType<SpecialAbilityScript>(); };
  RoundEvents::startGame.Raise();
  // 110 frames are about 1.83 s, just short of the first check at 2 s; the 20 frames after that
  // pass it.
  Frames(110);
  EXPECT_TRUE(pickups().empty());
  Frames(20);
  ASSERT_EQ(pickups().size(), 1u) << "the first check, at 2 s";
  const SpecialAbilityScript* spawned = pickups().front();
  EXPECT_TRUE(spawned->specialAbilityItem == &oil || spawned->specialAbilityItem == &spikes);
  EXPECT_EQ(spawned->gameObject().parent(), round->settings().ObjectsParent.Get())
      << "cleared with the round";
  engine::Vec3 offset = spawned->transform().position() - player->transform().position();
  // The distance of 50 is measured on the ground, so a difference in height must not count.
  offset.y = 0;
  EXPECT_NEAR(glm::length(offset), 50.0f, 1e-3f);

  round->settings().m_AbilitySpawnProbability = 0;
  // 4 s, long enough for further checks, which now fail their draw.
  Frames(240);
  EXPECT_EQ(pickups().size(), 1u);
}
