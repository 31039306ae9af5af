// Cost of a chase: the player's car and a pack of police cars driving, steering and slipping on
// the real physics, and the heap traffic of such a frame once the chase is under way.
#include <benchmark/benchmark.h>

#include <cmath>

#include "base/EventManager.h"
#include "car/CarController.h"
#include "car/CarItem.h"
#include "content/CarTemplates.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "support/SteadyFrames.h"

namespace {

// The starter car driving ahead, with `cops` police cars on a ring around it chasing it. Police
// cars that meet crash into each other, so larger packs also pay for contacts and dust.
void BuildChase(int cops) {
  engine::GameObject* ground = engine::GameObject::Create("Ground");
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<engine::BoxCollider>(engine::Vec3(4000, 1, 4000));
  engine::GameObject::Create("EventManager")->AddComponent<EventManager>();
  content::BuildCarTemplates();
  const CarItem* starter = engine::Assets::Load<CarItem>("CarProperties/Cars/01_KorvoMambaItem");
  engine::Instantiate(*starter->GetCarTemplate(), engine::Vec3(0.0f), engine::Quat(1, 0, 0, 0));
  const auto police = content::PoliceCarTemplates();
  for (int i = 0; i < cops; ++i) {
    const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(cops);
    const engine::Vec3 at(std::sin(angle) * 80.0f, 0.0f, std::cos(angle) * 80.0f);
    engine::Instantiate(*police[static_cast<size_t>(i) % police.size()], at,
                        engine::Euler(0, static_cast<float>(i * 37), 0));
  }
}

void BM_ChaseFrame(benchmark::State& state) {
  engine::Log::SetMinimumLevel(engine::LogLevel::Error);
  engine::Engine engine;
  BuildChase(static_cast<int>(state.range(0)));
  bench::TimeSteadyFrames(state, engine);
  state.SetItemsProcessed(state.iterations() * (state.range(0) + 1));
  engine::Assets::Clear();
}
BENCHMARK(BM_ChaseFrame)->Arg(1)->Arg(10)->Arg(40);

}  // namespace

BENCHMARK_MAIN();
