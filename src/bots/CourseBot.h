#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bots/Bots.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/input/Input.h"

namespace bots {

// Drives the drift course as a player would: through the next gate on screen, lining up
// behind it first so that it enters the way its arrows point. It tells the gates apart only by
// what the screen shows: where they stand, which way they point, and the red cross of a failed
// one. With no gate in sight it keeps close to where the gates were.
class CourseBot : public engine::InputSource {
 public:
  static constexpr const char* kGateTag = "Gate";

  void Fill(engine::InputState& state, float realDt) override;

  // How far behind a gate the bot lines up, and the heading error it lets go without steering.
  float lineUp = 6.0f;
  float deadband = 3.0f;
  // Within this distance of a gate the bot already aims past it, at the next one.
  float lookAhead = 4.0f;
  // How much faster than now the bot would like to go along its aim (a larger margin points
  // the nose more along the aim, a smaller one more against the sideways slide).
  float pushMargin = 15.0f;

 private:
  // The first two gates not yet behind the car, in the order they were laid out.
  std::pair<engine::GameObject*, engine::GameObject*> NextGates(const engine::Vec3& car);
  engine::Vec3 AimPoint(const engine::GameObject& gate, const engine::GameObject* after,
                        const engine::Vec3& car) const;
  Steer SteerTowards(const engine::GameObject& car, const engine::Vec3& aim, float dt);

  std::vector<engine::Ref<engine::GameObject>> m_passed;
  engine::Vec3 m_home{0.0f};
  bool m_hasHome = false;
  engine::Vec3 m_lastPosition{0.0f};
  bool m_hasLast = false;
};

// The course's driver for a bot name: "simple" is the CourseBot, the others drive as they do in
// the chase (MakeBot).
std::unique_ptr<engine::InputSource> MakeCourseBot(const std::string& name, uint64_t seed);

}  // namespace bots
