#pragma once

#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"

namespace engine {

// The small built-in motions an animator can play. Fades and pops are presentation and run on
// real time, so popups still appear while the game is paused; fills and drains measure game
// time (a cooldown ring slows down with the game).
enum class Tween {
  None,     // a state that only marks time
  FadeIn,   // alpha 0 -> 1
  FadeOut,  // alpha 1 -> 0
  Pop,      // scale 0.6 -> 1.1 -> 1, alpha 0 -> 1 quickly
  Fill,     // the object's Image fill amount 0 -> 1
  Drain,    // the object's Image fill amount 1 -> 0
  Toast,    // pops in, holds, fades out; hidden until first played
};
template <>
struct EnumNames<Tween> {
  static constexpr std::array<std::string_view, 7> names{"None", "FadeIn", "FadeOut", "Pop",
                                                         "Fill", "Drain",  "Toast"};
};

// Named parameters (triggers, bools, floats) that start small tweens, and a play state tests
// can read. A trigger plays the state named after it; a bool with a binding plays its "true" or
// "false" motion when it changes. Every state lasts `duration` seconds divided by the float
// parameter "SpeedMultiplier" (1 when unset). The results are an alpha and a scale the view
// applies to the widget and its children, and the fill amount of the object's Image.
class Animator : public ComponentOf<Animator> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  static constexpr std::string_view kSpeedParameter = "SpeedMultiplier";

  // What a state plays, as data: {"tween": "Toast", "duration": 1.2} for a trigger,
  // {"whenTrue": {...}, "whenFalse": {...}} for a bool.
  struct Motion {
    Tween tween = Tween::None;
    float duration = 1.0f;
  };
  struct BoolMotion {
    Motion whenTrue;
    Motion whenFalse;
  };
  using TriggerMotions = std::map<std::string, Motion, std::less<>>;
  using BoolMotions = std::map<std::string, BoolMotion, std::less<>>;

  Animator();

  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetFloat(const std::string& name, float value) { m_floats[name] = value; }
  float GetFloat(const std::string& name, float fallback = 0.0f) const;

  // What a trigger or a bool plays (replacing the defaults: "Show" and "HideComponent" fade,
  // "Play" pops, "Start" drains a fill).
  void BindTrigger(const std::string& name, Tween tween, float duration = 1.0f);
  void BindBool(const std::string& name, Tween whenTrue, Tween whenFalse, float duration = 0.25f);
  // Every motion bound so far, and binding several at once (the defaults stay unless named).
  const TriggerMotions& triggerMotions() const { return m_triggerMotions; }
  const BoolMotions& boolMotions() const { return m_boolMotions; }
  void BindTriggers(const TriggerMotions& motions);
  void BindBools(const BoolMotions& motions);

  // The state last started ("" before any), how far it is (0 to 1) and whether it still runs.
  const std::string& currentState() const { return m_state; }
  float normalizedTime() const { return m_normalizedTime; }
  bool isPlaying() const { return !m_state.empty() && m_normalizedTime < 1.0f; }
  // How many times a state has been started.
  int PlayCount(const std::string& state) const;

  float alpha() const { return m_alpha; }
  float scale() const { return m_scale; }

  void OnEnable() override;
  void Update() override;

 private:
  void Play(const std::string& state, const Motion& motion);
  void Apply();

  TriggerMotions m_triggerMotions;
  BoolMotions m_boolMotions;
  std::map<std::string, bool, std::less<>> m_bools;
  std::map<std::string, float, std::less<>> m_floats;
  std::map<std::string, int, std::less<>> m_playCounts;
  std::string m_pendingTrigger;  // set while the object is inactive; played when it wakes

  std::string m_state;
  Motion m_motion;
  float m_normalizedTime = 1.0f;
  float m_alpha = 1.0f;
  float m_scale = 1.0f;
};

void to_json(nlohmann::json& j, const Animator::Motion& motion);
void from_json(const nlohmann::json& j, Animator::Motion& motion);
void to_json(nlohmann::json& j, const Animator::BoolMotion& motion);
void from_json(const nlohmann::json& j, Animator::BoolMotion& motion);

// The product of the alphas of every CanvasGroup and Animator on an object and its parents.
float EffectiveAlpha(const GameObject& object);

}  // namespace engine
