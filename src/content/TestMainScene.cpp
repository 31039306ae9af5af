#include "content/TestMainScene.h"

#include <nlohmann/json.hpp>

#include "content/ArenaBlocks.h"
#include "content/CanvasContent.h"
#include "content/CarTemplates.h"
#include "content/ContentHelpers.h"
#include "content/PickupTemplates.h"
#include "flow/GameController.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Prefabs.h"
#include "platform/physics/Physics.h"
#include "round/ArenaManager.h"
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
  BuildPickupTemplates();
  BuildCarTemplates();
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
