#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "bots/AbilityUse.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"

namespace bots {

// Drivers for headless rounds. They touch the screen as a player would: one finger on the left
// or right half steers that way, no finger drives straight on.
enum class Steer { None, Left, Right };

// Puts the touch (or none) for a steering choice into this frame's input.
void Touch(engine::InputState& state, Steer steer);

// Never touches the screen.
class IdleBot : public engine::InputSource {
 public:
  void Fill(engine::InputState& state, float) override { state.ClearTouches(); }
};

// Holds a random choice of left, right or nothing for a random number of frames.
class RandomBot : public engine::InputSource {
 public:
  explicit RandomBot(uint64_t seed) : m_random(seed) {}
  void Fill(engine::InputState& state, float realDt) override;

 private:
  engine::Random m_random;
  Steer m_steer = Steer::None;
  int m_framesLeft = 0;
};

// Plays each of its three choices (left, right, straight on) a moment ahead against the police
// cars on screen, each of them turning after it as police cars do, and keeps the one that passes
// them at a safe distance. It dodges late, as a skilled player does, so that the police cars slip
// by close; with no police car near it steers away from the walls and buildings ahead.
class SimpleBot : public engine::InputSource {
 public:
  void Fill(engine::InputState& state, float realDt) override;

  // The bot's feel for the chase, in one place for tuning.
  struct Tuning {
    float lookAhead = 2.0f;        // seconds each choice is played ahead
    float safeDistance = 3.5f;     // a pass at least this far (centre to centre) needs no dodge
    float carYawRate = 150.0f;     // degrees per second the car turns at full lock
    float carYawAccel = 900.0f;    // degrees per second² it takes to get there
    float slipAngle = 45.0f;       // degrees a car points off its way before the way bends
    float slideBend = 0.7f;        // how fast it bends then, per degree past that, per second
    float policeYawRate = 150.0f;  // degrees per second a police car turns after the car
  };
  Tuning tuning;

 private:
  // Where a car was over its last few frames. Physics steps (0.02 s) and frames do not line
  // up, so from one frame to the next a car moves by none, one or two steps; its velocity is
  // measured across the frames kept (twelve frames of 1/60 s hold ten steps, give or take one).
  class Track {
   public:
    static constexpr int kFrames = 12;
    void Add(const engine::Vec3& position, float dt);
    engine::Vec3 position() const { return m_positions[0]; }
    engine::Vec3 Velocity() const;
    void Clear() { m_count = 0; }

   private:
    std::array<engine::Vec3, kFrames> m_positions{};
    std::array<float, kFrames> m_dts{};  // m_dts[i]: time from frame i + 1 to frame i
    int m_count = 0;
  };
  struct Seen {
    engine::Ref<engine::GameObject> cop;
    Track track;
    engine::Vec3 velocity;
    engine::Vec3 forward;
  };
  // What the bot knows of its own car this frame.
  struct Motion {
    engine::Vec2 position;
    engine::Vec2 velocity;
    float heading;  // degrees, from +Z towards +X
    float yawRate;  // degrees per second
  };
  // A police car as the bot pictures it: driving on at its speed, turning after the car.
  struct Chaser {
    engine::Vec2 position;
    engine::Vec2 velocity;
    float heading;
    float speed;
  };
  Steer Decide(const engine::GameObject& car, float dt);
  void Observe(const engine::Vec3& around, float dt);
  engine::Vec2 Slide(const engine::Vec2& velocity, float heading, float speed, float step) const;
  float ClosestPass(Steer steer, const Motion& car) const;

  std::vector<Seen> m_seen;
  std::vector<Seen> m_previous;
  Track m_car;
  float m_lastHeading = 0.0f;
  float m_yawRate = 0.0f;
  bool m_hasLastCar = false;
  Steer m_steer = Steer::None;
  bool m_dodging = false;  // this frame's steering keeps clear of a police car
  AbilityUse m_abilities;
  mutable std::vector<Chaser> m_chasers;  // scratch for ClosestPass, kept to spare allocations
};

// "idle", "random" or "simple"; null for any other name.
std::unique_ptr<engine::InputSource> MakeBot(const std::string& name, uint64_t seed);

}  // namespace bots
