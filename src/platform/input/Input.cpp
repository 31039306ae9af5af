/*
 * Plays the scripted steps one frame at a time, then falls back to the held touches; finger ids
 * follow the order of the list.
 */
#include "platform/input/Input.h"

namespace engine {

void ScriptedInput::Fill(InputState& state, float /*realDt*/) {
  state.ClearTouches();
  const std::vector<Vec2>* touches = &m_held;
  if (m_step < m_steps.size()) {
    touches = &m_steps[m_step].touches;
    if (++m_frameInStep >= m_steps[m_step].frames) {
      ++m_step;
      m_frameInStep = 0;
    }
  }
  int id = 0;
  for (const Vec2& p : *touches) state.AddTouch({id++, p, TouchPhase::Stationary});
}

}  // namespace engine
