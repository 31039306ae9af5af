// Costs of the runtime's hot paths: Update dispatch, event raises, and the heap traffic of a
// steady frame loop.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "support/AllocationCounter.h"
#include "support/SteadyFrames.h"

namespace {

struct Spinner : engine::ComponentOf<Spinner> {
  float angle = 0.0f;
  void Update() override { angle += engine::Time::deltaTime; }
};

struct Subscriber {
  int received = 0;
  void OnValue(int v) { received += v; }
};

void BM_UpdateDispatch1000(benchmark::State& state) {
  engine::Engine engine;
  for (int i = 0; i < 1000; ++i) engine::GameObject::Create("Spinner")->AddComponent<Spinner>();
  engine.Frame(1.0f / 60.0f);
  for (auto _ : state) engine.Frame(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_UpdateDispatch1000);

void BM_EventRaise10(benchmark::State& state) {
  engine::Event<int> event;
  Subscriber subscribers[10];
  for (Subscriber& s : subscribers) event.Add(&s, &Subscriber::OnValue);
  for (auto _ : state) {
    event.Raise(1);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(subscribers[9].received);
  event.Clear();
}
BENCHMARK(BM_EventRaise10);

// Reports the heap allocations per frame of an idle scene with routines and events in use.
void BM_SteadyFrameAllocations(benchmark::State& state) {
  const size_t atStart = bench::AllocationCount();
  engine::Engine engine;
  for (int i = 0; i < 100; ++i) engine::GameObject::Create("Spinner")->AddComponent<Spinner>();
  // Shows the counter works: building the scene allocates.
  state.counters["allocs_to_build_scene"] = static_cast<double>(bench::AllocationCount() - atStart);
  bench::TimeSteadyFrames(state, engine);
}
BENCHMARK(BM_SteadyFrameAllocations);

}  // namespace

BENCHMARK_MAIN();
