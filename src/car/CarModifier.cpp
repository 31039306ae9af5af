/*
 * Recolours the car's body and fades the whole car through the colours of its renderers'
 * materials. Awake records the body renderer and its original colour. Invisible saves the
 * opacities in m_SeeThrough before fading and writes them back later, and in between m_Invisible
 * makes colour changes keep the fade.
 */
#include "car/CarModifier.h"

#include "car/CarMovement.h"
#include "platform/core/Log.h"
#include "platform/gfx/MeshRenderer.h"

void CarModifier::Awake() {
  m_CarMovement = GetComponent<CarMovement>();
  engine::GameObject* body = gameObject().FindChild("Body");
  engine::MeshRenderer* renderer = body ? body->GetComponent<engine::MeshRenderer>() : nullptr;
  if (!renderer) {
    engine::Log::Error("<CarModifier> " + gameObject().name() + ": no renderer on \"Body\"");
    return;
  }
  m_BodyRenderer = renderer;
  m_OriginalColor = renderer->material().color;
}

engine::MeshRenderer* CarModifier::BodyRenderer() const { return m_BodyRenderer.Get(); }

void CarModifier::ChangeCarBodyColor(const engine::Color& color) {
  engine::MeshRenderer* renderer = BodyRenderer();
  if (!renderer) return;
  // A blink while invisible keeps the body see-through.
  renderer->material().color = m_Invisible ? color.WithAlpha(color.a * kSeeThroughAlpha) : color;
}

void CarModifier::ChangeCarBodyColor() { ChangeCarBodyColor(m_OriginalColor); }

void CarModifier::Invisible(bool invisible) {
  // Without this test a second call with true would save faded opacities as the originals and fade
  // again, from 1 to 0.4 to 0.16.
  if (invisible == m_Invisible) return;
  m_Invisible = invisible;
  if (invisible) {
    for (engine::MeshRenderer* renderer : GetComponentsInChildren<engine::MeshRenderer>()) {
      engine::Color& color = renderer->material().color;
      m_SeeThrough.push_back({renderer, color.a});
      color.a *= kSeeThroughAlpha;
    }
    return;
  }
  // Only alpha is put back, so a colour set while invisible stays. A renderer that no longer
  // exists is skipped.
  for (const SeeThrough& seeThrough : m_SeeThrough)
    if (engine::MeshRenderer* renderer = seeThrough.renderer.Get())
      renderer->material().color.a = seeThrough.alpha;
  m_SeeThrough.clear();
}
