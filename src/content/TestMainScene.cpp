#include "content/TestMainScene.h"

#include <nlohmann/json.hpp>

#include "base/EventManager.h"
#include "base/Tags.h"
#include "car/AICarController.h"
#include "car/CarDeathEffectScript.h"
#include "car/CarExplodeScript.h"
#include "car/CarItem.h"
#include "car/CarMovement.h"
#include "car/Health.h"
#include "car/PlayerCollisionScript.h"
#include "content/ArenaBlocks.h"
#include "content/CanvasContent.h"
#include "content/CarTemplates.h"
#include "content/ContentHelpers.h"
#include "content/PickupTemplates.h"
#include "content/SoundClips.h"
#include "flow/GameController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Prefabs.h"
#include "platform/gfx/TrailRenderer.h"
#include "platform/physics/Physics.h"
#include "round/ArenaManager.h"
#include "round/CopCarScript.h"
#include "round/RoundManager.h"

namespace content {

namespace {
using engine::GameObject;
using json = nlohmann::json;

constexpr const char* kTunables = "Scenes/TestMainScene";

template <typename T>
T Get(const json& j, const char* key) {
  return j.at(key).get<T>();
}

// A sound the car makes all the time it is in play.
void Loop(GameObject* car, const engine::AudioClipPtr& clip, float volume) {
  auto* source = car->AddComponent<engine::AudioSource>();
  source->clip = clip;
  source->loop = true;
  source->volume = volume;
  source->playOnAwake = true;
}

// The round's additions to the police car templates: crash rules, loot and the wreck effect.
void DecoratePoliceCar(GameObject* car, const json& police, const PickupTemplates& pickups) {
  if (car->GetComponent<CopCarScript>()) return;
  car->SetLayer(kPoliceLayer);
  if (GameObject* zone = car->FindChild("NearMissZone")) zone->SetLayer(kNearMissLayer);
  auto* explode = car->AddComponent<CarExplodeScript>();
  if (auto* ai = car->GetComponent<AICarController>()) explode->scripts.push_back(ai);
  for (auto* trail : car->GetComponentsInChildren<engine::TrailRenderer>(true))
    explode->trailRenderers.push_back(trail);
  if (GameObject* lights = car->FindChild("LightBar"))
    explode->objectsToDeactivate.push_back(lights);
  Loop(car, SoundClips::Get().siren, 0.25f);
  auto* cop = car->AddComponent<CopCarScript>();
  cop->MinNumCoinsSpawn = Get<int>(police, "minNumCoinsSpawn");
  cop->MaxNumCoinsSpawn = Get<int>(police, "maxNumCoinsSpawn");
  cop->PremiumProbability = Get<float>(police, "premiumProbability");
  cop->CoinDropProbability = Get<float>(police, "coinDropProbability");
  cop->CoinTemplate = pickups.coin;
  cop->PremiumTemplate = pickups.gem;
  cop->ExplosionEffectTemplate = pickups.explosion;
}

// The round's additions to the player's car templates: contact rules and the wreck.
void DecoratePlayerCar(GameObject* car, const json& player, const PickupTemplates& pickups) {
  if (car->GetComponent<PlayerCollisionScript>()) return;
  if (auto* health = car->GetComponent<Health>()) {
    health->ExplosionEffectTemplate = pickups.explosion;
    health->DestroyTimerWhenDead = Get<float>(player, "destroyTimerWhenDead");
  }
  Loop(car, SoundClips::Get().engineLoop, 0.35f);
  auto* collisions = car->AddComponent<PlayerCollisionScript>();
  collisions->LayersToCollideWith = player.at("deadlyLayers").get<std::vector<int>>();
  collisions->explosionForceOnInvinsible = Get<float>(player, "explosionForceOnInvinsible");
  collisions->upwardsModifierOnInvinsible = Get<float>(player, "upwardsModifierOnInvinsible");
  auto* death = car->AddComponent<CarDeathEffectScript>();
  death->ParticleDust = pickups.dust;
  for (auto* trail : car->GetComponentsInChildren<engine::TrailRenderer>(true))
    death->trailRenderers.push_back(trail);
}

void DecorateCarTemplates(const json& scene, const PickupTemplates& pickups) {
  BuildCarTemplates();
  for (GameObject* cop : PoliceCarTemplates()) DecoratePoliceCar(cop, scene.at("police"), pickups);
  for (CarItem* item : engine::Assets::LoadAll<CarItem>("CarProperties/Cars/"))
    if (GameObject* car = item->GetCarTemplate())
      DecoratePlayerCar(car, scene.at("player"), pickups);
}

void BuildArena(const json& scene) {
  const json& t = scene.at("arena");
  GameObject* arena = GameObject::Create("Arena");
  arena->SetActive(false);
  auto* manager = arena->AddComponent<ArenaManager>();
  const auto blocks = BuildArenaBlockTemplates(t, scene.at("colors"));
  for (size_t p = 0; p < blocks.size(); ++p) {
    blocks[p]->SetLayer(kGroundLayer);  // the slab; its buildings and walls keep their own
    manager->arenaBlockTemplates[p] = blocks[p];
  }
  manager->m_ArenaBlockWidth = Get<int>(t, "blockWidth");
  manager->TimeBetweenRecalculations = Get<float>(t, "timeBetweenRecalculations");
  arena->SetActive(true);
}

void BuildRoundManager(const json& t, GameObject* objectsParent) {
  GameObject* object = GameObject::Create("RoundManager");
  RoundManager::Settings& round = object->AddComponent<RoundManager>()->settings();
  for (GameObject* cop : PoliceCarTemplates()) round.CopTemplates.push_back(cop);
  round.DifficultyIncrementTime = t.at("difficultyIncrementTime").get<std::vector<int>>();
  round.m_TimeBetweenCopSpawn = Get<float>(t, "timeBetweenCopSpawn");
  round.m_MaxNumberOfCopsAtTheSameTime = Get<float>(t, "maxNumberOfCopsAtTheSameTime");
  round.m_StartTime = Get<float>(t, "startTime");
  round.m_TimeAllowedStraightForward = Get<float>(t, "timeAllowedStraightForward");
  const auto traffic = TrafficCarTemplates();
  if (!traffic.empty()) round.TrafficCarTemplate = traffic.front();
  round.m_RandomCarSpawnProbability = Get<float>(t, "trafficCarSpawnProbability");
  round.m_TimeBetweenEventualRandomCarSpawn = Get<float>(t, "timeBetweenEventualRandomCarSpawn");
  round.ObjectsParent = objectsParent;
}

// Pairs that never need to meet: fewer contacts to work through in crowded rounds. A near-miss
// zone is there for the player's car; the police cars and the ground never concern it.
void SetUpLayers() {
  engine::Physics::IgnoreLayerCollision(kPickupLayer, kPickupLayer);
  engine::Physics::IgnoreLayerCollision(kPickupLayer, kNearMissLayer);
  engine::Physics::IgnoreLayerCollision(kNearMissLayer, kNearMissLayer);
  engine::Physics::IgnoreLayerCollision(kNearMissLayer, kWreckingLayer);
  engine::Physics::IgnoreLayerCollision(kNearMissLayer, kGroundLayer);
  engine::Physics::IgnoreLayerCollision(kNearMissLayer, kPoliceLayer);
}

void BuildTestMainScene() {
  SetUpLayers();
  const json scene = engine::Assets::ReadJson(kTunables);
  const PickupTemplates pickups = BuildPickupTemplates();
  DecorateCarTemplates(scene, pickups);
  // The objects are data; these parts are wired in code.
  const engine::Prefabs::CodeParts parts = {
      {"Arena", [&] { BuildArena(scene); }},
      {"RoundManager",
       [&] {
         BuildRoundManager(scene.at("roundManager"),
                           engine::Engine::Current().Find("ObjectsParent"));
       }},
      {"Canvas",
       [] {
         auto* game = engine::FindObjectOfType<GameController>(true);
         const CanvasScreens screens = BuildCanvas(*game);
         game->MainMenuUI = screens.mainMenu;
         game->GamePlayUI = screens.gamePlay;
         game->m_UpdatePopup = screens.updatePopup;
         game->ObjectsToHideInGameButShowInMenu = {screens.profileBar};
         game->gameObject().SetActive(true);
       }},
  };
  engine::Prefabs::BuildScene(scene.at("objects"), engine::Assets::FileOf(kTunables).string(),
                              parts);
}
}  // namespace

void RegisterTestMainScene() { engine::Engine::RegisterScene(kTestMainScene, BuildTestMainScene); }

}  // namespace content
