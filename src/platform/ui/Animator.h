#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/core/Component.h"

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

// Named parameters (triggers, bools, floats) that start small tweens, and a play state tests
// can read. A trigger plays the state named after it; a bool with a binding plays its "true" or
// "false" motion when it changes. Every state lasts `duration` seconds divided by the float
// parameter "SpeedMultiplier" (1 when unset). The results are an alpha and a scale the view
// applies to the widget and its children, and the fill amount of the object's Image.
class Animator : public ComponentOf<Animator> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  static constexpr std::string_view kSpeedParameter = "SpeedMultiplier";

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
  struct Motion {
    Tween tween = Tween::None;
    float duration = 1.0f;
  };
  struct BoolMotion {
    Motion whenTrue;
    Motion whenFalse;
  };

  void Play(const std::string& state, const Motion& motion);
  void Apply();

  std::map<std::string, Motion, std::less<>> m_triggerMotions;
  std::map<std::string, BoolMotion, std::less<>> m_boolMotions;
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

// The product of the alphas of every CanvasGroup and Animator on an object and its parents.
float EffectiveAlpha(const GameObject& object);

}  // namespace engine
