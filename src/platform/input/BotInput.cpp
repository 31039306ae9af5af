/*
 * Steers by faking a finger on the screen: Fill looks for the nearest cop within reach and not
 * well behind the car, Decide turns that into a direction, and Fill places one touch on the
 * matching half. Going straight means adding no touch, which is why the old ones are cleared
 * first.
 */
#include "platform/input/BotInput.h"

#include <cmath>

#include "platform/core/Engine.h"

namespace engine {

int BotInput::Decide(const Vec3& position, const Vec3& forward, bool hasThreat, const Vec3& threat,
                     double time) {
  if (hasThreat) {
    const Vec3 toThreat = threat - position;
    // Positive: the threat lies to the right (clockwise seen from above).
    const float side = forward.z * toThreat.x - forward.x * toThreat.z;
    // Heading (0,0,1) with the threat 5 to the right gives side 5 and steers left; a threat dead
    // ahead gives 0 and steers right.
    return side > 0 ? -1 : 1;
  }
  // Four seconds right, one straight, three left, one straight.
  const double phase = std::fmod(time, 9.0);
  if (phase < 4.0) return 1;
  if (phase < 5.0) return 0;
  if (phase < 8.0) return -1;
  return 0;
}

void BotInput::Fill(InputState& state, float /*realDt*/) {
  state.ClearTouches();
  if (!Engine::HasCurrent()) return;
  const Engine& engine = Engine::Current();
  const GameObject* car = engine.FindWithTag("Car");
  if (!car || !car->activeInHierarchy()) return;
  const Vec3 position = car->transform().position();
  const Vec3 forward = car->transform().forward();
  const GameObject* nearest = nullptr;
  // Starting from the danger distance leaves out cops at or beyond it.
  float best = kDangerDistance;
  for (const GameObject* cop : engine.FindGameObjectsWithTag("Cop")) {
    const Vec3 to = cop->transform().position() - position;
    const float distance = glm::length(Vec3(to.x, 0, to.z));
    // The negative bound still counts a cop that is alongside or slightly behind.
    const bool ahead = glm::dot(to, forward) > -2.0f;
    if (ahead && distance < best) {
      best = distance;
      nearest = cop;
    }
  }
  const int steer = Decide(position, forward, nearest != nullptr,
                           nearest ? nearest->transform().position() : Vec3(0.0f), Time::time);
  if (steer == 0) return;
  const auto w = static_cast<float>(state.screenWidth), h = static_cast<float>(state.screenHeight);
  state.AddTouch({0, {steer < 0 ? w * 0.25f : w * 0.75f, h * 0.5f}, TouchPhase::Stationary});
}

}  // namespace engine
