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
constexpr float kMinSpeed = 8.0f;
}  // namespace

void Touch(engine::InputState& state, Steer steer) {
  state.ClearTouches();
  if (steer == Steer::None) return;
  const float x = steer == Steer::Left ? state.screenWidth * 0.25f : state.screenWidth * 0.75f;
  state.AddTouch({0, {x, state.screenHeight * 0.5f}, engine::TouchPhase::Stationary});
}

void RandomBot::Fill(engine::InputState& state, float) {
  if (m_framesLeft-- <= 0) {
    m_steer = static_cast<Steer>(m_random.Range(0, 3));
    m_framesLeft = m_random.Range(10, 60);
  }
  Touch(state, m_steer);
}

void SimpleBot::Observe(const engine::Vec3& around, float dt) {
  std::swap(m_previous, m_seen);
  m_seen.clear();
  for (engine::GameObject* o : engine::Engine::Current().objects()) {
    if (!o->CompareTag(Tags::COPCAR_TAG) || !o->activeInHierarchy()) continue;
    const engine::Vec3 p = o->transform().position();
    if (glm::distance(p, around) > kViewRadius) continue;
    engine::Vec3 velocity(0.0f);
    for (const Seen& s : m_previous)
      if (s.cop == o) velocity = (p - s.position) / dt;
    m_seen.push_back({o, p, velocity});
  }
}

// Free distance along a direction before a building or wall, up to `reach`.
float Clearance(const engine::Vec3& from, const engine::Vec3& direction, float reach) {
  engine::RaycastHit hit;
  if (engine::Physics::Raycast(from + engine::Vec3(0, 0.6f, 0), direction, hit, reach,
                               1u << kWreckingLayer))
    return hit.distance;
  return reach;
}

// The side with more room ahead: Left or Right.
Steer RoomierSide(const engine::Vec3& from, const engine::Vec3& forward, float reach) {
  const engine::Vec3 up(0, 1, 0);
  const float left = Clearance(from, engine::AngleAxis(-40.0f, up) * forward, reach);
  const float right = Clearance(from, engine::AngleAxis(40.0f, up) * forward, reach);
  return left > right ? Steer::Left : Steer::Right;
}

Steer SimpleBot::Decide(const engine::GameObject& car, float dt) {
  const engine::Vec3 position = car.transform().position();
  const engine::Vec3 velocity =
      m_hasLastCar ? (position - m_lastCarPosition) / dt : engine::Vec3(0.0f);
  m_lastCarPosition = position;
  m_hasLastCar = true;
  Observe(position, dt);
  if (m_hold > 0) {
    --m_hold;
    return m_steer;
  }
  engine::Vec3 forward = car.transform().forward();
  forward.y = 0.0f;
  if (glm::length(forward) < 1e-3f) return Steer::None;
  forward = glm::normalize(forward);
  const float speed = std::max(kMinSpeed, glm::length(velocity));

  // The police car that will pass closest soonest.
  const Seen* threat = nullptr;
  float soonest = lookAhead;
  for (const Seen& s : m_seen) {
    const engine::Vec3 r = s.position - position;
    const engine::Vec3 v = s.velocity - velocity;
    const float vv = glm::dot(v, v);
    if (vv < 1e-3f) continue;
    const float t = -glm::dot(r, v) / vv;
    if (t <= 0.0f || t >= soonest) continue;
    if (glm::length(r + v * t) > dangerRadius) continue;
    soonest = t;
    threat = &s;
  }
  const float reach = speed * lookAhead + 6.0f;
  Steer choice = Steer::None;
  if (threat) {
    const engine::Vec3 r = threat->position - position;
    const float side = forward.z * r.x - forward.x * r.z;  // > 0: the car is to the right
    const bool ahead = engine::Angle(forward, r) < 12.0f;
    choice =
        ahead ? RoomierSide(position, forward, reach) : (side > 0 ? Steer::Left : Steer::Right);
  } else if (Clearance(position, forward, reach) < reach) {
    choice = RoomierSide(position, forward, reach);
  }
  if (choice != Steer::None) m_hold = holdFrames;
  return choice;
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
  m_steer = Decide(*car, std::max(realDt, 1e-4f));
  Touch(state, m_steer);
  m_abilities.Fill(state, *car, std::max(realDt, 1e-4f));
}

std::unique_ptr<engine::InputSource> MakeBot(const std::string& name, uint64_t seed) {
  if (name == "idle") return std::make_unique<IdleBot>();
  if (name == "random") return std::make_unique<RandomBot>(seed);
  if (name == "simple") return std::make_unique<SimpleBot>();
  return nullptr;
}

}  // namespace bots
