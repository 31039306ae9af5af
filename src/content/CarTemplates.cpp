#include "content/CarTemplates.h"

#include "car/CarItem.h"
#include "content/ComponentRegistry.h"
#include "content/SoundClips.h"
#include "platform/core/Assets.h"
#include "platform/core/Prefabs.h"

namespace content {

namespace {

constexpr const char* kPolicePrefabs[] = {"Cars/PolicePatrol",      "Cars/PoliceCruiser",
                                          "Cars/PoliceInterceptor", "Cars/PolicePursuit",
                                          "Cars/PoliceEnforcer",    "Cars/PoliceHunter"};
constexpr const char* kTrafficPrefabs[] = {"Cars/TrafficSedan"};

template <size_t N>
std::vector<engine::GameObject*> Load(const char* const (&names)[N]) {
  BuildCarTemplates();
  std::vector<engine::GameObject*> out;
  for (const char* name : names) out.push_back(engine::Prefabs::Load(name));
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
  for (const char* name : kPolicePrefabs) engine::Prefabs::Load(name);
  for (const char* name : kTrafficPrefabs) engine::Prefabs::Load(name);
}

std::vector<engine::GameObject*> PoliceCarTemplates() { return Load(kPolicePrefabs); }
std::vector<engine::GameObject*> TrafficCarTemplates() { return Load(kTrafficPrefabs); }

}  // namespace content
