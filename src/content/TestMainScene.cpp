#include "content/TestMainScene.h"

#include <nlohmann/json.hpp>

#include "base/EventManager.h"
#include "base/Tags.h"
#include "car/AICarController.h"
#include "car/CarDeathEffectScript.h"
#include "car/CarExplodeScript.h"
#include "car/CarInstantiator.h"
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
#include "platform/gfx/Camera.h"
#include "platform/gfx/Light.h"
#include "platform/gfx/TrailRenderer.h"
#include "platform/physics/Physics.h"
#include "round/ArenaManager.h"
#include "round/CameraControl.h"
#include "round/CopCarScript.h"
#include "round/RoundManager.h"
#include "scoring/CopModeScorePolicy.h"
#include "scoring/ScoreManager.h"
#include "services/ChaseSounds.h"
#include "services/SoundManager.h"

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

void BuildCameraRig(const json& t) {
  GameObject* rig = GameObject::Create("CameraRig");
  rig->SetActive(false);
  rig->SetTag(Tags::CAMERARIG_TAG);
  rig->transform().SetRotation(engine::Euler(Get<float>(t, "pitch"), Get<float>(t, "yaw"), 0));
  GameObject* cameraObject = GameObject::Create("MainCamera", rig);
  cameraObject->SetTag("MainCamera");
  cameraObject->transform().SetLocalPosition({0, 0, -Get<float>(t, "distance")});
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->orthographicSize = Get<float>(t, "minSize");
  camera->farClipPlane = 400.0f;
  if (Get<float>(t, "aspect") > 0) camera->SetAspect(Get<float>(t, "aspect"));
  auto* control = rig->AddComponent<CameraControl>();
  control->m_DampTime = Get<float>(t, "dampTime");
  control->m_ScreenEdgeBuffer = Get<float>(t, "screenEdgeBuffer");
  control->m_MinSize = Get<float>(t, "minSize");
  control->MaxDistance = Get<float>(t, "maxDistance");
  rig->SetActive(true);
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
  auto* round = object->AddComponent<RoundManager>();
  for (GameObject* cop : PoliceCarTemplates()) round->CopTemplates.push_back(cop);
  round->DifficultyIncrementTime = t.at("difficultyIncrementTime").get<std::vector<int>>();
  round->m_TimeBetweenCopSpawn = Get<float>(t, "timeBetweenCopSpawn");
  round->m_MaxNumberOfCopsAtTheSameTime = Get<float>(t, "maxNumberOfCopsAtTheSameTime");
  round->m_StartTime = Get<float>(t, "startTime");
  round->m_TimeAllowedStraightForward = Get<float>(t, "timeAllowedStraightForward");
  const auto traffic = TrafficCarTemplates();
  if (!traffic.empty()) round->TrafficCarTemplate = traffic.front();
  round->m_RandomCarSpawnProbability = Get<float>(t, "trafficCarSpawnProbability");
  round->m_TimeBetweenEventualRandomCarSpawn = Get<float>(t, "timeBetweenEventualRandomCarSpawn");
  round->ObjectsParent = objectsParent;
}

void BuildScoring(const json& t) {
  GameObject* object = GameObject::Create("Scoring");
  object->AddComponent<ScoreManager>();
  auto* policy = object->AddComponent<CopModeScorePolicy>();
  policy->ScoreIncrement = Get<int>(t, "scoreIncrement");
  policy->NearMissCore = Get<int>(t, "nearMissCore");
  policy->ScoreUpdateInterval = Get<float>(t, "scoreUpdateInterval");
  policy->ScoreIncrementTime = t.at("scoreIncrementTime").get<std::vector<float>>();
}

void BuildSound() {
  GameObject* object = GameObject::Create("SoundManager");
  object->SetActive(false);
  const SoundClips& clips = SoundClips::Get();
  auto* music = GameObject::Create("Music", object)->AddComponent<engine::AudioSource>();
  music->clip = clips.menuMusic;
  music->loop = true;
  auto* effects = GameObject::Create("Effects", object)->AddComponent<engine::AudioSource>();
  auto* sound = object->AddComponent<SoundManager>();
  sound->musicSource = music;
  sound->efxSource = effects;
  auto* engineSound = GameObject::Create("Engine", object)->AddComponent<engine::AudioSource>();
  engineSound->clip = clips.engineLoop;
  auto* siren = GameObject::Create("Siren", object)->AddComponent<engine::AudioSource>();
  siren->clip = clips.siren;
  auto* chase = object->AddComponent<ChaseSounds>();
  chase->engineSource = engineSound;
  chase->sirenSource = siren;
  object->SetActive(true);
}

GameController* BuildGameController(const json& t) {
  GameObject* object = GameObject::Create("GameController");
  object->SetActive(false);
  auto* game = object->AddComponent<GameController>();
  game->gameOverShowPanelDelay = Get<float>(t, "gameOverShowPanelDelay");
  return game;
}

void BuildLight() {
  GameObject* sun = GameObject::Create("Sun");
  sun->transform().SetRotation(engine::Euler(50, -30, 0));
  sun->AddComponent<engine::Light>();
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
  const PickupTemplates pickups = BuildPickupTemplates(scene);
  DecorateCarTemplates(scene, pickups);

  GameObject::Create("EventManager")->AddComponent<EventManager>();
  GameController* game = BuildGameController(scene.at("gameController"));
  BuildLight();
  BuildCameraRig(scene.at("camera"));
  BuildArena(scene);
  GameObject* objectsParent = GameObject::Create("ObjectsParent");
  GameObject::Create("DustParticlesParent");  // where the cars' dust puffs go
  BuildScoring(scene.at("scorePolicy"));
  BuildRoundManager(scene.at("roundManager"), objectsParent);
  BuildSound();
  const CanvasScreens screens = BuildCanvas(*game);
  game->MainMenuUI = screens.mainMenu;
  game->GamePlayUI = screens.gamePlay;
  game->m_UpdatePopup = screens.updatePopup;
  game->ObjectsToHideInGameButShowInMenu = {screens.profileBar};
  game->gameObject().SetActive(true);
  // Last: the spawner finds the camera rig when it wakes and spawns the car when it starts.
  GameObject::Create("CarInstantiator")->AddComponent<CarInstantiator>();
}
}  // namespace

void RegisterTestMainScene() { engine::Engine::RegisterScene(kTestMainScene, BuildTestMainScene); }

}  // namespace content
