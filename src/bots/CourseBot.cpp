#include "bots/CourseBot.h"

#include <algorithm>

#include "base/Tags.h"
#include "platform/core/Engine.h"

namespace bots {

namespace {
constexpr engine::Vec3 kUp(0.0f, 1.0f, 0.0f);
// Farther than this from where the gates stood, the bot heads back while no gate is out.
constexpr float kHomeRadius = 30.0f;

engine::Vec3 Flat(engine::Vec3 v) {
  v.y = 0.0f;
  return v;
}

// The red cross a failed gate shows.
bool ShowsFailure(const engine::GameObject& gate) {
  const engine::GameObject* cross = gate.FindChild("Failed");
  return cross && cross->activeSelf();
}
}  // namespace

// A gate counts as behind the bot once the car has crossed its line between the posts.
std::pair<engine::GameObject*, engine::GameObject*> CourseBot::NextGates(const engine::Vec3& car) {
  std::erase_if(m_passed, [](const auto& gate) { return !gate; });
  std::pair<engine::GameObject*, engine::GameObject*> next{nullptr, nullptr};
  engine::Vec3 sum(0.0f);
  int seen = 0;
  for (engine::GameObject* gate : engine::Engine::Current().ObjectsTagged(kGateTag)) {
    if (!gate->activeInHierarchy()) continue;
    const engine::Vec3 p = gate->transform().position();
    sum += p;
    ++seen;
    const bool passed = std::any_of(m_passed.begin(), m_passed.end(),
                                    [gate](const auto& g) { return g.Get() == gate; });
    if (passed) continue;
    const engine::Vec3 d = Flat(car - p);
    const float across = glm::dot(d, gate->transform().right());
    const float along = glm::dot(d, Flat(gate->transform().forward()));
    if (ShowsFailure(*gate) || (std::abs(across) < 6.0f && along > 0.0f && along < 5.0f)) {
      m_passed.emplace_back(gate);
      continue;
    }
    if (!next.first) {
      next.first = gate;
    } else if (!next.second) {
      next.second = gate;
    }
  }
  if (seen > 0) {
    m_home = sum / static_cast<float>(seen);
    m_hasHome = true;
  }
  return next;
}

// Behind the gate along its arrows, closer to the gate as the car comes nearer; once near,
// past it towards the gate after it.
engine::Vec3 CourseBot::AimPoint(const engine::GameObject& gate, const engine::GameObject* after,
                                 const engine::Vec3& car) const {
  const engine::Vec3 p = Flat(gate.transform().position());
  const engine::Vec3 forward = glm::normalize(Flat(gate.transform().forward()));
  const engine::Vec3 d = Flat(car) - p;
  const float along = glm::dot(d, forward);
  if (along > 0.0f) return p - forward * (2.0f * lineUp);  // beyond it: come round again
  const float distance = glm::length(d);
  if (distance < lookAhead && along < -0.5f * distance) {
    const engine::Vec3 beyond =
        after ? Flat(after->transform().position()) - Flat(after->transform().forward()) * lineUp
              : p + forward * 20.0f;
    return p + glm::normalize(beyond - p) * (lookAhead - distance);
  }
  return p - forward * (lineUp * std::clamp((distance - 6.0f) / 20.0f, 0.0f, 1.0f));
}

// The car goes where its engine pushes it, not where its nose points: the bot turns the nose
// towards the push that would bend the car's travel onto the aim.
Steer CourseBot::SteerTowards(const engine::GameObject& car, const engine::Vec3& aim, float dt) {
  const engine::Vec3 position = Flat(car.transform().position());
  const engine::Vec3 heading = Flat(car.transform().forward());
  const engine::Vec3 velocity = m_hasLast ? (position - m_lastPosition) / dt : engine::Vec3(0.0f);
  m_lastPosition = position;
  m_hasLast = true;
  const engine::Vec3 toAim = aim - position;
  if (glm::length(toAim) < 1e-3f) return Steer::None;
  const float speed = glm::length(velocity);
  const engine::Vec3 push = glm::normalize(toAim) * (speed + pushMargin) - velocity;
  const float error = engine::SignedAngle(heading, push, kUp);
  if (error > deadband) return Steer::Right;
  if (error < -deadband) return Steer::Left;
  return Steer::None;
}

void CourseBot::Fill(engine::InputState& state, float realDt) {
  const engine::GameObject* car = engine::Engine::HasCurrent()
                                      ? engine::Engine::Current().FindWithTag(Tags::PLAYER_TAG)
                                      : nullptr;
  if (!car) {
    m_hasLast = false;
    Touch(state, Steer::None);
    return;
  }
  const engine::Vec3 position = Flat(car->transform().position());
  const auto [gate, after] = NextGates(position);
  engine::Vec3 aim;
  if (gate) {
    aim = AimPoint(*gate, after, position);
  } else if (m_hasHome && glm::distance(position, Flat(m_home)) > kHomeRadius) {
    aim = Flat(m_home);
  } else {
    aim = position + Flat(car->transform().right()) * 10.0f;  // circle while waiting
  }
  Touch(state, SteerTowards(*car, aim, std::max(realDt, 1e-4f)));
}

std::unique_ptr<engine::InputSource> MakeCourseBot(const std::string& name, uint64_t seed) {
  if (name == "simple") return std::make_unique<CourseBot>();
  return MakeBot(name, seed);
}

}  // namespace bots
