#pragma once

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

// Steers away from where the nearby police cars will be and from walls and buildings ahead,
// judging only from what is on screen: positions frame to frame and the scenery in view.
class SimpleBot : public engine::InputSource {
 public:
  void Fill(engine::InputState& state, float realDt) override;

  // How far ahead (seconds) the bot looks, how close a pass counts as dangerous, and for how
  // many frames it holds a turn once it has chosen one.
  float lookAhead = 2.5f;
  float dangerRadius = 10.0f;
  int holdFrames = 15;

 private:
  struct Seen {
    engine::Ref<engine::GameObject> cop;
    engine::Vec3 position;
    engine::Vec3 velocity;
  };
  Steer Decide(const engine::GameObject& car, float dt);
  void Observe(const engine::Vec3& around, float dt);

  std::vector<Seen> m_seen;
  std::vector<Seen> m_previous;
  engine::Vec3 m_lastCarPosition{0.0f};
  bool m_hasLastCar = false;
  Steer m_steer = Steer::None;
  int m_hold = 0;
  AbilityUse m_abilities;
};

// "idle", "random" or "simple"; null for any other name.
std::unique_ptr<engine::InputSource> MakeBot(const std::string& name, uint64_t seed);

}  // namespace bots
