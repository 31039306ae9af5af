#pragma once

#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "support/AllocationCounter.h"

namespace bench {

// Lets `engine` settle for two seconds of 1/60 s frames (lists reach their size), then times one
// frame per benchmark iteration and reports the heap allocations per frame as "allocs_per_frame".
inline void TimeSteadyFrames(benchmark::State& state, engine::Engine& engine) {
  constexpr float kFrame = 1.0f / 60.0f;
  for (int i = 0; i < 120; ++i) engine.Frame(kFrame);
  const size_t before = AllocationCount();
  size_t frames = 0;
  for (auto _ : state) {
    engine.Frame(kFrame);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(AllocationCount() - before) / static_cast<double>(frames);
}

}  // namespace bench
