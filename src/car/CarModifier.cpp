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
  if (engine::MeshRenderer* renderer = BodyRenderer()) renderer->material().color = color;
}

void CarModifier::ChangeCarBodyColor() { ChangeCarBodyColor(m_OriginalColor); }

void CarModifier::Invisible(bool invisible) {
  if (invisible == m_Invisible) return;
  for (engine::MeshRenderer* renderer : GetComponentsInChildren<engine::MeshRenderer>())
    renderer->SetEnabled(!invisible);
  m_Invisible = invisible;
}
