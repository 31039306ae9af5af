/*
 * Generates pseudo-random numbers from four 32-bit words of state, filled by Seed and stepped by
 * NextUInt; the float and integer draws are scaled from its output. The shared generator goes back
 * to its starting seed on ProcessState::ResetAll.
 */
#include "platform/core/Random.h"

#include "platform/core/ProcessState.h"

namespace engine {

namespace {
uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}
uint32_t RotateLeft(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

const ProcessState::Reset kResetGlobal([] { Random::Global() = Random(); });
}  // namespace

void Random::Seed(uint64_t seed) {
  uint64_t x = seed;
  // The two outputs differ, since the mixing is one-to-one, so the state is never all zero, which
  // NextUInt could not leave.
  uint64_t a = SplitMix64(x), b = SplitMix64(x);
  m_state[0] = static_cast<uint32_t>(a);
  m_state[1] = static_cast<uint32_t>(a >> 32);
  m_state[2] = static_cast<uint32_t>(b);
  m_state[3] = static_cast<uint32_t>(b >> 32);
}

uint32_t Random::NextUInt() {
  const uint32_t result = RotateLeft(m_state[1] * 5, 7) * 9;
  const uint32_t t = m_state[1] << 9;
  m_state[2] ^= m_state[0];
  m_state[3] ^= m_state[1];
  m_state[1] ^= m_state[2];
  m_state[0] ^= m_state[3];
  m_state[2] ^= t;
  m_state[3] = RotateLeft(m_state[3], 11);
  return result;
}

float Random::Value() { return static_cast<float>(NextUInt() >> 8) * (1.0f / 16777216.0f); }

float Random::Range(float min, float max) {
  // 24 bits over [0, 1] inclusive so that max itself can be drawn.
  const float t = static_cast<float>(NextUInt() >> 8) * (1.0f / 16777215.0f);
  return min + (max - min) * t;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // 64-bit arithmetic keeps max - min from overflowing. Range(0, 6) on a draw of 2147483648 gives
  // 3.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  return static_cast<int>(min + static_cast<int64_t>((uint64_t{NextUInt()} * span) >> 32));
}

Random& Random::Global() {
  static Random global(1);
  return global;
}

}  // namespace engine
