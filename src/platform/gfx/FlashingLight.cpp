/*
 * Picks one of two colours from game time alone, so lamps with equal settings stay in step without
 * sharing state.
 */
#include "platform/gfx/FlashingLight.h"

#include <cmath>

#include "platform/core/FieldTable.h"
#include "platform/core/Time.h"
#include "platform/gfx/MeshRenderer.h"

namespace engine {

void FlashingLight::DescribeFields(engine::FieldTable& fields) {
  fields.Add("first", &FlashingLight::first);
  fields.Add("second", &FlashingLight::second);
  fields.Add("period", &FlashingLight::period);
  fields.Add("phase", &FlashingLight::phase);
}

int FlashingLight::StateAt(double time) const {
  if (period <= 0.0f) return 0;
  // With period 0.5, time 0.3 is 0.6 cycles and shows the second colour; a phase of 0.5 makes it
  // 1.1, whose fraction 0.1 shows the first.
  const double cycles = time / period + phase;
  return cycles - std::floor(cycles) < 0.5 ? 0 : 1;
}

// Every lamp of every police car asks in every frame.
MeshRenderer* FlashingLight::Renderer() {
  if (!m_renderer) m_renderer = GetComponent<MeshRenderer>();
  return m_renderer.Get();
}

void FlashingLight::Start() {
  // material() gives this renderer a private copy, so other users of the shared material do not
  // glow.
  if (auto* renderer = Renderer()) renderer->material().shading = Shading::Emissive;
  Update();
}

void FlashingLight::Update() {
  if (auto* renderer = Renderer())
    renderer->material().color = StateAt(Time::time) == 0 ? first : second;
}

}  // namespace engine
