/*
 * Plays one short tween at a time on a UI object, started by a named trigger or by a change of a
 * named bool. Play records the state and rewinds the motion, Update advances a normalized time
 * from 0 to 1, and Apply turns that time into an alpha, a scale or the fill of an Image.
 * EffectiveAlpha then combines the alphas up the object's ancestors.
 */
#include "platform/ui/Animator.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/FieldTable.h"
#include "platform/core/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace engine {

void Animator::DescribeFields(engine::FieldTable& fields) {
  fields.Add("triggerMotions", &Animator::triggerMotions, &Animator::BindTriggers);
  fields.Add("boolMotions", &Animator::boolMotions, &Animator::BindBools);
  fields.Add("bools", &Animator::m_bools);
  fields.Add("floats", &Animator::m_floats);
}

Animator::Animator() {
  m_boolMotions["Show"] = {{Tween::FadeIn, 0.25f}, {Tween::FadeOut, 0.25f}};
  m_boolMotions["HideComponent"] = {{Tween::FadeOut, 0.25f}, {Tween::FadeIn, 0.25f}};
  m_triggerMotions["Play"] = {Tween::Pop, 0.35f};
  m_triggerMotions["Start"] = {Tween::Drain, 1.0f};
}

void Animator::SetTrigger(const std::string& name) {
  // While inactive, only the latest trigger is kept; OnEnable plays it.
  if (!isActiveAndEnabled()) {
    m_pendingTrigger = name;
    return;
  }
  const auto it = m_triggerMotions.find(name);
  // An unbound name still becomes the state and is counted, with a default Motion.
  Play(name, it != m_triggerMotions.end() ? it->second : Motion{});
}

void Animator::ResetTrigger(const std::string& name) {
  if (m_pendingTrigger == name) m_pendingTrigger.clear();
}

void Animator::SetBool(const std::string& name, bool value) {
  const auto old = m_bools.find(name);
  // A name with no stored value counts as changed, so a first SetBool("Show", false) plays the
  // fade out as "Show:false". Repeating a value does not restart its motion.
  const bool changed = old == m_bools.end() || old->second != value;
  m_bools[name] = value;
  const auto it = m_boolMotions.find(name);
  if (!changed || it == m_boolMotions.end()) return;
  Play(value ? name : name + ":false", value ? it->second.whenTrue : it->second.whenFalse);
}

bool Animator::GetBool(const std::string& name) const {
  const auto it = m_bools.find(name);
  return it != m_bools.end() && it->second;
}

float Animator::GetFloat(const std::string& name, float fallback) const {
  const auto it = m_floats.find(name);
  return it != m_floats.end() ? it->second : fallback;
}

void Animator::BindTrigger(const std::string& name, Tween tween, float duration) {
  m_triggerMotions[name] = {tween, duration};
  // A toast starts out invisible: until something has played, no tween has set the alpha.
  if (tween == Tween::Toast && m_state.empty()) m_alpha = 0.0f;
}

void Animator::BindBool(const std::string& name, Tween whenTrue, Tween whenFalse, float duration) {
  m_boolMotions[name] = {{whenTrue, duration}, {whenFalse, duration}};
}

void Animator::BindTriggers(const TriggerMotions& motions) {
  for (const auto& [name, motion] : motions) BindTrigger(name, motion.tween, motion.duration);
}

void Animator::BindBools(const BoolMotions& motions) {
  for (const auto& [name, motion] : motions) m_boolMotions[name] = motion;
}

int Animator::PlayCount(const std::string& state) const {
  const auto it = m_playCounts.find(state);
  return it != m_playCounts.end() ? it->second : 0;
}

void Animator::OnEnable() {
  if (m_pendingTrigger.empty()) return;
  // Emptied before the call, because SetTrigger stores the name again if the object is still not
  // active.
  const std::string trigger = std::move(m_pendingTrigger);
  m_pendingTrigger.clear();
  SetTrigger(trigger);
}

void Animator::Play(const std::string& state, const Motion& motion) {
  m_state = state;
  m_motion = motion;
  m_normalizedTime = 0.0f;
  ++m_playCounts[state];
  // Applied at time 0 at once, so the old look does not linger until the next Update.
  Apply();
}

void Animator::Update() {
  if (!isPlaying()) return;
  // Fill and Drain follow game time and stop when it is paused; the other tweens run on
  // regardless.
  const bool realTime = m_motion.tween != Tween::Fill && m_motion.tween != Tween::Drain;
  const float dt = realTime ? Time::unscaledDeltaTime : Time::deltaTime;
  const float speed = GetFloat(std::string(kSpeedParameter), 1.0f);
  // Avoids dividing by zero: such a motion jumps to its end. Otherwise, 0.05 s at speed 2 advances
  // a 0.25 s motion by 0.4.
  if (m_motion.duration <= 0.0f) {
    m_normalizedTime = 1.0f;
  } else {
    m_normalizedTime = Clamp01(m_normalizedTime + dt * speed / m_motion.duration);
  }
  Apply();
}

void Animator::Apply() {
  const float t = m_normalizedTime;
  switch (m_motion.tween) {
    case Tween::None:
      break;
    case Tween::FadeIn:
      m_alpha = t;
      break;
    case Tween::FadeOut:
      m_alpha = 1.0f - t;
      break;
    case Tween::Pop:
      m_alpha = Clamp01(t * 3.0f);
      // Grows from 0.6 to an overshoot of 1.1 at t = 0.7, then settles at 1. The alpha is already
      // full at a third of the way.
      m_scale = t < 0.7f ? 0.6f + 0.5f * (t / 0.7f) : 1.1f - 0.1f * ((t - 0.7f) / 0.3f);
      break;
    case Tween::Toast:
      // In over the first fifth, out over the last quarter.
      m_alpha = t < 0.2f ? t / 0.2f : t > 0.75f ? (1.0f - t) / 0.25f : 1.0f;
      // At t = 0.1 the scale is 0.85 and the alpha 0.5; only the alpha changes on the way out.
      m_scale = t < 0.2f ? 0.7f + 0.3f * (t / 0.2f) : 1.0f;
      break;
    case Tween::Fill:
    case Tween::Drain:
      if (auto* image = GetComponent<Image>())
        image->SetFillAmount(m_motion.tween == Tween::Fill ? t : 1.0f - t);
      break;
  }
}

void to_json(nlohmann::json& j, const Animator::Motion& motion) {
  j = {{"tween", std::string(EnumNames<Tween>::names[static_cast<size_t>(motion.tween)])},
       {"duration", ShortestDecimal(motion.duration)}};
}

void from_json(const nlohmann::json& j, Animator::Motion& motion) {
  const std::string tween = j.at("tween").get<std::string>();
  const auto& names = EnumNames<Tween>::names;
  // The position in the name table is the enum value, the inverse of to_json, so both must keep
  // the same order.
  const auto* found = std::find(names.begin(), names.end(), tween);
  if (found == names.end()) throw std::invalid_argument("unknown tween \"" + tween + "\"");
  motion.tween = static_cast<Tween>(found - names.begin());
  // A missing duration leaves the one the motion already had.
  motion.duration = j.value("duration", motion.duration);
}

void to_json(nlohmann::json& j, const Animator::BoolMotion& motion) {
  j = {{"whenTrue", motion.whenTrue}, {"whenFalse", motion.whenFalse}};
}

void from_json(const nlohmann::json& j, Animator::BoolMotion& motion) {
  j.at("whenTrue").get_to(motion.whenTrue);
  j.at("whenFalse").get_to(motion.whenFalse);
}

// Multiplies the alphas of the object and its ancestors: a 0.5 group under a 0.5 animator gives
// 0.25. Disabled components are left out.
float EffectiveAlpha(const GameObject& object) {
  float alpha = 1.0f;
  for (const GameObject* o = &object; o; o = o->parent()) {
    if (const auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled()) alpha *= g->alpha;
    if (const auto* a = o->GetComponent<Animator>(); a && a->enabled()) alpha *= a->alpha();
  }
  return alpha;
}

}  // namespace engine
