#pragma once

#include "platform/core/Component.h"
#include "platform/gfx/Color.h"

class CarMovement;
namespace engine {
class MeshRenderer;
}

// Changes the look of a car body: its colour (the shield's blink) and its visibility
// (invisibility). The body is the child named "Body"; its renderer gets a private material so a
// colour change never reaches other cars.
class CarModifier : public engine::ComponentOf<CarModifier> {
 public:
  void Awake() override;

  void ChangeCarBodyColor(const engine::Color& color);
  // Back to the colour the body had when the car was created.
  void ChangeCarBodyColor();
  // Switches every mesh renderer of the car and its active descendants, when the value changes.
  void Invisible(bool invisible);

  bool invisible() const { return m_Invisible; }
  const engine::Color& originalColor() const { return m_OriginalColor; }

 private:
  engine::MeshRenderer* BodyRenderer() const;

  engine::Ref<CarMovement> m_CarMovement;
  engine::Ref<engine::MeshRenderer> m_BodyRenderer;
  bool m_Invisible = false;
  engine::Color m_OriginalColor;
};
