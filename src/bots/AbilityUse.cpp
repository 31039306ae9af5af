/*
 * Plays the abilities for a bot through the bar and touches a player uses. Each call of Fill notes
 * the police cars nearby, steers for a pickup unless dodging, and, when a threat matches a ready
 * ability, clicks its slot and puts two fingers down; the next call adds no second finger, which
 * completes the gesture. Speeds come from the positions of the call before, so the calls must
 * follow one another frame by frame, with the time between them as dt.
 */
#include "bots/AbilityUse.h"

#include <algorithm>
#include <string>

#include "base/Tags.h"
#include "bots/Bots.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace bots {

namespace {
constexpr float kViewRadius = 60.0f;
constexpr const char* kBarName = "AbilityBar";
constexpr const char* kPickupTag = "AbilityPickup";
constexpr float kAimTolerance = 5.0f;  // degrees: close enough to drive straight on

bool Contains(const std::string& text, const char* word) {
  return text.find(word) != std::string::npos;
}
}  // namespace

// Clearing m_hasLastCar matters when the car is replaced: a jump of 30 units within a 1/60 s frame
// would otherwise read as a speed of 1800.
void AbilityUse::Forget() {
  m_seen.clear();
  m_previous.clear();
  m_hasLastCar = false;
  m_releasing = false;
}

void AbilityUse::ReadBar() {
  // An empty slot list counts as not read, so a bar whose icons are not there yet is tried again.
  if (m_bar && !m_slots.empty()) return;
  m_bar = engine::Engine::Current().Find(kBarName);
  m_slots.clear();
  if (!m_bar) return;
  for (const auto& child : m_bar->children()) {
    const auto* icon = child->FindChild("Icon");
    const engine::Image* image = icon ? icon->GetComponent<engine::Image>() : nullptr;
    if (!image) continue;
    const std::string& sprite = image->sprite;
    // The tests are not exclusive: a later match overrides an earlier one. A sprite matching none
    // stays Other, which Choose does not ask for.
    Kind kind = Kind::Other;
    if (Contains(sprite, "Shield")) kind = Kind::Shield;
    if (Contains(sprite, "Oil")) kind = Kind::Oil;
    if (Contains(sprite, "Spike")) kind = Kind::Spikes;
    if (Contains(sprite, "Bomb")) kind = Kind::Bomb;
    if (Contains(sprite, "Turret")) kind = Kind::Turret;
    if (Contains(sprite, "SlowMo")) kind = Kind::SlowMo;
    if (Contains(sprite, "Invisible")) kind = Kind::Invisible;
    if (Contains(sprite, "Boost")) kind = Kind::Boost;
    m_slots.push_back({child.get(), kind});
  }
}

// The outer loop runs over the kinds, so the caller's order is the priority: with {Shield, SlowMo}
// a ready shield wins wherever its slot sits in the bar.
engine::GameObject* AbilityUse::Ready(std::initializer_list<Kind> wanted) const {
  for (const Kind kind : wanted)
    for (const Slot& slot : m_slots) {
      if (slot.kind != kind || !slot.object->activeInHierarchy()) continue;
      const engine::GameObject* count = slot.object->FindChild("Count");
      const engine::GameObject* cooldown = slot.object->FindChild("Cooldown");
      const auto* countText = count ? count->GetComponent<engine::Text>() : nullptr;
      const auto* fill = cooldown ? cooldown->GetComponent<engine::Image>() : nullptr;
      // A slot without a readable count is passed over, while one without a cooldown image counts
      // as cooled down.
      if (!countText || countText->text.empty() || countText->text == "0" ||
          countText->text[0] == '-')
        continue;
      if (fill && fill->fillAmount() > 0.0f) continue;
      return slot.object;
    }
  return nullptr;
}

void AbilityUse::Observe(const engine::Vec3& around, float dt) {
  std::swap(m_previous, m_seen);
  m_seen.clear();
  for (engine::GameObject* o : engine::Engine::Current().ObjectsTagged(Tags::COPCAR_TAG)) {
    if (!o->activeInHierarchy()) continue;
    const engine::Vec3 p = o->transform().position();
    if (glm::distance(p, around) > kViewRadius) continue;
    // A car missing from the previous list, being new or out of view then, counts as standing
    // still for this frame.
    engine::Vec3 velocity(0.0f);
    for (const Seen& s : m_previous)
      if (s.cop == o) velocity = (p - s.position) / dt;
    m_seen.push_back({o, p, velocity});
  }
}

engine::GameObject* AbilityUse::Choose(const engine::GameObject& car,
                                       const engine::Vec3& velocity) const {
  const engine::Vec3 position = car.transform().position();
  engine::Vec3 forward = car.transform().forward();
  forward.y = 0.0f;
  if (glm::length(forward) < 1e-3f) return nullptr;
  forward = glm::normalize(forward);
  bool aboutToHit = false, onTail = false, ahead = false;
  for (const Seen& s : m_seen) {
    engine::Vec3 r = s.position - position;
    r.y = 0.0f;
    const engine::Vec3 v = s.velocity - velocity;
    const float vv = glm::dot(v, v);
    if (vv > 1e-3f) {
      // Time of closest approach at constant speeds, clamped to now for a car moving away. A cop
      // 10 ahead and 1 to the side, closing at 20, gives t = 200 / 400 = 0.5 s and passes at
      // distance 1.
      const float t = std::max(0.0f, -glm::dot(r, v) / vv);
      aboutToHit |= t < hitSeconds && glm::length(r + v * t) < hitRadius;
    }
    const float distance = glm::length(r);
    if (distance < 1e-3f) continue;
    const float angle = engine::Angle(forward, r);
    // Angles count from the nose, so above 135 means within 45 degrees of straight behind.
    onTail |= distance < chaseDistance && angle > 135.0f;
    ahead |= distance < aheadDistance && angle < aheadAngle;
  }
  // The most urgent threat is answered first, but falls through when nothing for it is ready: a
  // cop about to hit from behind may still get oil.
  if (aboutToHit)
    if (engine::GameObject* slot = Ready({Kind::Shield, Kind::SlowMo})) return slot;
  if (onTail)
    if (engine::GameObject* slot = Ready({Kind::Oil, Kind::Spikes, Kind::Invisible, Kind::Boost}))
      return slot;
  if (ahead)
    if (engine::GameObject* slot = Ready({Kind::Turret, Kind::Bomb})) return slot;
  return nullptr;
}

void AbilityUse::SteerForPickup(engine::InputState& state, const engine::GameObject& car) const {
  const engine::Vec3 position = car.transform().position();
  for (const Seen& s : m_seen)
    if (glm::distance(s.position, position) < clearRadius) return;
  engine::Vec3 forward = car.transform().forward();
  forward.y = 0.0f;
  if (glm::length(forward) < 1e-3f) return;
  forward = glm::normalize(forward);
  const engine::GameObject* nearest = nullptr;
  float nearestDistance = pickupReach;
  for (const engine::GameObject* o : engine::Engine::Current().ObjectsTagged(kPickupTag)) {
    if (o->isMarkedForRemoval()) continue;
    engine::Vec3 r = o->transform().position() - position;
    r.y = 0.0f;
    const float distance = glm::length(r);
    if (distance < nearestDistance && distance > 1e-3f && engine::Angle(forward, r) < pickupAngle) {
      nearest = o;
      nearestDistance = distance;
    }
  }
  if (!nearest) return;
  engine::Vec3 r = nearest->transform().position() - position;
  r.y = 0.0f;
  if (engine::Angle(forward, r) < kAimTolerance) {
    Touch(state, Steer::None);
    return;
  }
  // With forward along +z and a pickup 3 along +x and 4 along +z, side = 1 * 3 - 0 * 4 = 3: steer
  // right.
  const float side = forward.z * r.x - forward.x * r.z;  // > 0: the pickup is to the right
  Touch(state, side > 0 ? Steer::Right : Steer::Left);
}

// A slot tapped and two fingers down in one frame, lifted the next: the selection is made
// before the gesture completes, as a quick player does it.
void AbilityUse::Fill(engine::InputState& state, const engine::GameObject& car, float dt,
                      bool dodging) {
  const engine::Vec3 position = car.transform().position();
  // Speeds are judged from two looks: the first look at a car decides nothing.
  const bool judged = m_hasLastCar;
  const engine::Vec3 velocity = judged ? (position - m_lastCarPosition) / dt : engine::Vec3(0.0f);
  m_lastCarPosition = position;
  m_hasLastCar = true;
  Observe(position, dt);
  m_pause -= dt;
  if (!dodging) SteerForPickup(state, car);
  if (m_releasing) {
    m_releasing = false;  // this frame's touches stay at most one: the gesture completes
    return;
  }
  if (m_pause > 0.0f || !judged) return;
  ReadBar();
  engine::GameObject* slot = Choose(car, velocity);
  auto* button = slot ? slot->GetComponent<engine::Button>() : nullptr;
  // A refused click starts no pause, so the next frame may try again.
  if (!button || !button->Click()) return;
  const float w = static_cast<float>(state.screenWidth);
  const float h = static_cast<float>(state.screenHeight);
  // A steering touch already in the state serves as the first finger.
  if (state.touchCount() == 0) state.AddTouch({0, {w * 0.5f, h * 0.3f}, engine::TouchPhase::Began});
  state.AddTouch({1, {w * 0.5f, h * 0.2f}, engine::TouchPhase::Began});
  m_releasing = true;
  m_pause = pauseAfterFire;
}

}  // namespace bots
