/*
 * Turns what is around the player's car into at most one steering touch per frame. For SimpleBot,
 * Fill finds the car and Decide records its motion, refreshes the police tracks through Observe,
 * then has ClosestPass play out each steering choice. Only if going straight wins does it look for
 * walls with raycasts. Tracks, last heading and last steer carry over between frames, so the
 * prediction depends on Fill running every frame.
 */
#include "bots/Bots.h"

#include <algorithm>
#include <cmath>

#include "base/PhysicsLayers.h"
#include "base/Tags.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

namespace bots {

namespace {
// What the screen shows around the player's car (half the view's diagonal, roughly).
constexpr float kViewRadius = 60.0f;
// Floor for predicted speeds, so that a car standing still is still played forward and the
// steering choices lead to different places.
constexpr float kMinSpeed = 8.0f;
// Time step of the bot's look ahead.
constexpr float kPlanStep = 1.0f / 30.0f;
}  // namespace

// Clearing comes first, so a touch from an earlier frame cannot linger. On a screen 1000 wide,
// Left lands at x 250 and Right at 750.
void Touch(engine::InputState& state, Steer steer) {
  state.ClearTouches();
  if (steer == Steer::None) return;
  const float x = steer == Steer::Left ? state.screenWidth * 0.25f : state.screenWidth * 0.75f;
  state.AddTouch({0, {x, state.screenHeight * 0.5f}, engine::TouchPhase::Stationary});
}

void RandomBot::Fill(engine::InputState& state, float) {
  // The count is tested before it drops, so a draw of 10 steers this frame and the next ten, then
  // a new choice is drawn.
  if (m_framesLeft-- <= 0) {
    m_steer = static_cast<Steer>(m_random.Range(0, 3));
    m_framesLeft = m_random.Range(10, 60);
  }
  Touch(state, m_steer);
}

void SimpleBot::Track::Add(const engine::Vec3& position, float dt) {
  // Shifts the history one place towards the end, dropping the oldest entry and freeing index 0
  // for the newest. The ranges overlap, so the copy must run from the back.
  std::copy_backward(m_positions.begin(), m_positions.end() - 1, m_positions.end());
  std::copy_backward(m_dts.begin(), m_dts.end() - 1, m_dts.end());
  m_positions[0] = position;
  m_dts[0] = dt;
  m_count = std::min(m_count + 1, kFrames);
}

engine::Vec3 SimpleBot::Track::Velocity() const {
  if (m_count < 2) return engine::Vec3(0.0f);
  float elapsed = 0.0f;
  // The oldest entry's dt led up to its position and is left out: twelve positions span eleven
  // intervals.
  for (int i = 0; i + 1 < m_count; ++i) elapsed += m_dts[i];
  return (m_positions[0] - m_positions[m_count - 1]) / elapsed;
}

void SimpleBot::Observe(const engine::Vec3& around, float dt) {
  // Last frame's cars become the lookup for this one. A car that was out of view for a frame is
  // not found there and starts a new track, with zero velocity until its second position.
  std::swap(m_previous, m_seen);
  m_seen.clear();
  for (engine::GameObject* o : engine::Engine::Current().objects()) {
    if (!o->CompareTag(Tags::COPCAR_TAG) || !o->activeInHierarchy()) continue;
    const engine::Vec3 p = o->transform().position();
    if (glm::distance(p, around) > kViewRadius) continue;
    Track track;
    for (const Seen& s : m_previous)
      if (s.cop == o) track = s.track;
    track.Add(p, dt);
    m_seen.push_back({o, track, track.Velocity(), o->transform().forward()});
  }
}

namespace {

// Free distance along a direction before a building or wall, up to `reach`.
float Clearance(const engine::Vec3& from, const engine::Vec3& direction, float reach) {
  engine::RaycastHit hit;
  if (engine::Physics::Raycast(from + engine::Vec3(0, 0.6f, 0), direction, hit, reach,
                               1u << kWreckingLayer))
    return hit.distance;
  // With nothing hit the result equals `reach`, so callers can test for an obstacle with `<
  // reach`.
  return reach;
}

// The side with more room ahead: Left or Right.
Steer RoomierSide(const engine::Vec3& from, const engine::Vec3& forward, float reach) {
  const engine::Vec3 up(0, 1, 0);
  const float left = Clearance(from, engine::AngleAxis(-40.0f, up) * forward, reach);
  const float right = Clearance(from, engine::AngleAxis(40.0f, up) * forward, reach);
  return left > right ? Steer::Left : Steer::Right;
}

engine::Vec2 Flat(const engine::Vec3& v) { return {v.x, v.z}; }
float HeadingOf(const engine::Vec2& direction) {
  return std::atan2(direction.x, direction.y) * engine::kRadToDeg;
}
engine::Vec2 DirectionOf(float heading) {
  return {std::sin(heading * engine::kDegToRad), std::cos(heading * engine::kDegToRad)};
}
float Towards(float value, float target, float maxChange) {
  return value + std::clamp(target - value, -maxChange, maxChange);
}

}  // namespace

// Cars slide at speed: the way a car drives bends towards the way it points only once it points
// well past the slipping angle, and then the faster the further past it points.
engine::Vec2 SimpleBot::Slide(const engine::Vec2& velocity, float heading, float speed,
                              float step) const {
  const float along = glm::length(velocity) < 1e-3f ? heading : HeadingOf(velocity);
  // Wrapping keeps the difference on the short way round. With the default tuning, a nose 60
  // degrees off the travel is 15 past the slip angle, so a step of 1/30 s bends the travel by 15 *
  // 0.7 / 30 = 0.35 degrees.
  const float off = engine::WrapAngle(heading - along);
  const float past = std::max(0.0f, std::abs(off) - tuning.slipAngle);
  const float bend = std::min(std::abs(off), past * tuning.slideBend * step);
  return DirectionOf(along + std::copysign(bend, off)) * speed;
}

float SimpleBot::ClosestPass(Steer steer, const Motion& car) const {
  const float step = kPlanStep;
  const float lock = steer == Steer::Left    ? -tuning.carYawRate
                     : steer == Steer::Right ? tuning.carYawRate
                                             : 0.0f;
  const float speed = std::max(kMinSpeed, glm::length(car.velocity));
  Motion me = car;
  m_chasers.clear();
  for (const Seen& s : m_seen)
    m_chasers.push_back({Flat(s.track.position()), Flat(s.velocity), HeadingOf(Flat(s.forward)),
                         std::max(kMinSpeed, glm::length(Flat(s.velocity)))});
  // With no police car in view this value is returned unchanged, well above the default safe
  // distance.
  float closest = kViewRadius;
  for (float t = 0.0f; t < tuning.lookAhead; t += step) {
    // The turn builds up gradually: at 900 degrees per second² each step adds 30, so full lock
    // from straight takes five steps.
    me.yawRate = Towards(me.yawRate, lock, tuning.carYawAccel * step);
    me.heading += me.yawRate * step;
    me.velocity = Slide(me.velocity, me.heading, speed, step);
    me.position += me.velocity * step;
    for (Chaser& c : m_chasers) {
      // The car has already moved in this step, so each chaser turns towards its new position, by
      // at most 5 degrees with the default tuning.
      const float wanted = engine::WrapAngle(HeadingOf(me.position - c.position) - c.heading);
      c.heading += std::clamp(wanted, -tuning.policeYawRate * step, tuning.policeYawRate * step);
      c.velocity = Slide(c.velocity, c.heading, c.speed, step);
      c.position += c.velocity * step;
      closest = std::min(closest, glm::distance(me.position, c.position));
    }
  }
  return closest;
}

Steer SimpleBot::Decide(const engine::GameObject& car, float dt) {
  const engine::Vec3 position = car.transform().position();
  engine::Vec3 forward = car.transform().forward();
  forward.y = 0.0f;
  m_dodging = false;
  if (glm::length(forward) < 1e-3f) return Steer::None;
  forward = glm::normalize(forward);
  const float heading = HeadingOf(Flat(forward));
  // After a gap without a car the old positions must go, or the jump to the new car would count as
  // velocity.
  if (!m_hasLastCar) m_car.Clear();
  m_car.Add(position, dt);
  const engine::Vec3 carVelocity = m_car.Velocity();
  // Must be worked out before the last heading is overwritten. Wrapping makes a change from 179 to
  // -179 degrees count as 2, not -358.
  m_yawRate = m_hasLastCar ? engine::WrapAngle(heading - m_lastHeading) / dt : 0.0f;
  m_lastHeading = heading;
  m_hasLastCar = true;
  Observe(position, dt);

  // Straight on first, then the turn already under way: a choice must pass clearly further
  // from the police to be worth a change of course.
  const Motion now{Flat(position), Flat(carVelocity), heading, m_yawRate};
  const Steer order[] = {Steer::None, m_steer == Steer::Left ? Steer::Left : Steer::Right,
                         m_steer == Steer::Left ? Steer::Right : Steer::Left};
  Steer best = Steer::None;
  float bestPass = -1.0f;
  for (const Steer choice : order) {
    // Capping makes all safe passes equal. With the default 3.5, a straight pass of 3.25 or more
    // cannot be beaten by the 0.25 margin, so the bot holds its course.
    const float pass = std::min(ClosestPass(choice, now), tuning.safeDistance);
    if (pass > bestPass + 0.25f) {
      best = choice;
      bestPass = pass;
    }
  }
  m_dodging = best != Steer::None;
  if (m_dodging) return best;

  // No police car in the way: keep clear of what stands ahead.
  const float speed = std::max(kMinSpeed, glm::length(carVelocity));
  // Grows with speed, so a faster car reacts to walls from farther off: at the minimum speed it is
  // 8 * 2 + 6 = 22.
  const float reach = speed * tuning.lookAhead + 6.0f;
  if (Clearance(position, forward, reach) < reach) return RoomierSide(position, forward, reach);
  return Steer::None;
}

void SimpleBot::Fill(engine::InputState& state, float realDt) {
  const engine::GameObject* car = engine::Engine::HasCurrent()
                                      ? engine::Engine::Current().FindWithTag(Tags::PLAYER_TAG)
                                      : nullptr;
  if (!car) {
    m_hasLastCar = false;
    m_abilities.Forget();
    Touch(state, Steer::None);
    return;
  }
  // The floor on the time step keeps the divisions by dt finite when a frame reports zero time.
  m_steer = Decide(*car, std::max(realDt, 1e-4f));
  Touch(state, m_steer);
  // Has to follow Touch, which would wipe out the ability's touches.
  m_abilities.Fill(state, *car, std::max(realDt, 1e-4f), m_dodging);
}

// Only the random bot uses the seed.
std::unique_ptr<engine::InputSource> MakeBot(const std::string& name, uint64_t seed) {
  if (name == "idle") return std::make_unique<IdleBot>();
  if (name == "random") return std::make_unique<RandomBot>(seed);
  if (name == "simple") return std::make_unique<SimpleBot>();
  return nullptr;
}

}  // namespace bots
