/*
 * Loads the car prefabs, taking the player's cars from the CarItem assets and the police and
 * traffic cars from the RoundManager entry in the game scene's JSON. That keeps the scene data the
 * one place that lists them. Component types are registered before any prefab is loaded, because
 * prefabs refer to them by name.
 */
#include "content/CarTemplates.h"

#include <nlohmann/json.hpp>
#include <string>

#include "car/CarItem.h"
#include "content/ComponentRegistry.h"
#include "content/SoundClips.h"
#include "content/TestMainScene.h"
#include "platform/core/Assets.h"
#include "platform/core/Prefabs.h"

namespace content {

namespace {

using nlohmann::json;

// The round manager's fields in the game scene, which list the police and traffic cars.
json RoundManagerFields() {
  const std::string file = engine::Assets::FileOf(kTestMainScene).string();
  try {
    const json scene = engine::Assets::ReadJson(kTestMainScene);
    for (const json& object : scene.at("objects"))
      if (object.value("name", "") == "RoundManager")
        for (const json& component : object.at("components"))
          if (component.at("type") == "RoundManager") return component.at("fields");
  } catch (const json::exception& e) {
    // JSON faults are rethrown as AssetError so that the message names the scene file.
    throw engine::AssetError("scene " + file + ": " + e.what());
  }
  throw engine::AssetError("scene " + file + ": no RoundManager object");
}

// The prefabs that references ({"prefab": name}) name.
std::vector<engine::GameObject*> Load(const json& references) {
  std::vector<engine::GameObject*> out;
  for (const json& reference : references)
    out.push_back(engine::Prefabs::Load(reference.at("prefab").get<std::string>()));
  return out;
}

}  // namespace

void BuildCarTemplates() {
  RegisterComponentTypes();
  SoundClips::Get();  // the cars' engine and siren loops
  for (const CarItem* item : engine::Assets::LoadAll<CarItem>("CarProperties/Cars/")) {
    engine::Prefabs::Load(item->CarTemplate);  // throws on a faulty prefab
    item->GetCarTemplate();
  }
  PoliceCarTemplates();
  TrafficCarTemplates();
}

// The order of the result is that of CopTemplates in the scene, so weakest first depends on the
// data.
std::vector<engine::GameObject*> PoliceCarTemplates() {
  RegisterComponentTypes();
  SoundClips::Get();
  return Load(RoundManagerFields().at("CopTemplates"));
}

std::vector<engine::GameObject*> TrafficCarTemplates() {
  RegisterComponentTypes();
  // The scene holds a single reference here, wrapped in an array because Load expects a list.
  return Load(json::array({RoundManagerFields().at("TrafficCarTemplate")}));
}

}  // namespace content
