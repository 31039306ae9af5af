#include "content/TestMainScene.h"

#include <nlohmann/json.hpp>

#include "base/PhysicsLayers.h"
#include "content/CanvasContent.h"
#include "content/CarTemplates.h"
#include "content/PickupTemplates.h"
#include "flow/GameController.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Prefabs.h"
#include "platform/physics/Physics.h"

namespace content {

namespace {
using json = nlohmann::json;

constexpr const char* kTunables = "Scenes/TestMainScene";

// Pairs that never need to meet: fewer contacts to work through in crowded rounds. A near-miss
// zone is there for the player's car; the police cars and the ground never concern it.
void SetUpLayers() {
  engine::Physics::IgnoreLayerCollision(kPickupLayer, kPickupLayer);
  engine::Physics::IgnoreLayerCollision(kPickupLayer, kNearMissLayer);
  engine::Physics::IgnoreLayerCollision(kNearMissLayer, kNearMissLayer);
  engine::Physics::IgnoreLayerCollision(kNearMissLayer, kWreckingLayer);
  engine::Physics::IgnoreLayerCollision(kNearMissLayer, kGroundLayer);
  engine::Physics::IgnoreLayerCollision(kNearMissLayer, kPoliceLayer);
  engine::Physics::IgnoreLayerCollision(kHazardLayer, kNearMissLayer);
  engine::Physics::IgnoreLayerCollision(kHazardLayer, kPickupLayer);
  engine::Physics::IgnoreLayerCollision(kHazardLayer, kHazardLayer);
  for (const int layer : {0, kNearMissLayer, kPickupLayer, kHazardLayer, kBombLayer})
    engine::Physics::IgnoreLayerCollision(kBombLayer, layer);
}

void BuildTestMainScene() {
  SetUpLayers();
  const json scene = engine::Assets::ReadJson(kTunables);
  BuildPickupTemplates();
  BuildCarTemplates();
  // The objects are data; these parts are wired in code.
  const engine::Prefabs::CodeParts parts = {
      {"Canvas",
       [] {
         auto* game = engine::FindObjectOfType<GameController>(true);
         BuildCanvas(*game);
         game->gameObject().SetActive(true);
       }},
  };
  engine::Prefabs::BuildScene(scene.at("objects"), engine::Assets::FileOf(kTunables).string(),
                              parts);
}
}  // namespace

void RegisterTestMainScene() { engine::Engine::RegisterScene(kTestMainScene, BuildTestMainScene); }

}  // namespace content
