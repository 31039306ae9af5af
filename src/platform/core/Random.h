#pragma once

#include <cstdint>

namespace engine {

// A small, seedable random source (xoshiro128**). The same seed gives the same sequence on every
// machine, which the standard library's distributions do not promise.
class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);

  uint32_t NextUInt();
  // A float in [0, 1).
  float Value();
  // A float in [min, max].
  float Range(float min, float max);
  // A whole number in [min, max); min when max <= min.
  int Range(int min, int max);

  // The process-wide source that gameplay draws from; tests and the runner seed it.
  static Random& Global();
  static void InitState(uint64_t seed) { Global().Seed(seed); }

 private:
  uint32_t m_state[4];
};

}  // namespace engine
