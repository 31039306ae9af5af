#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/gfx/Color.h"

class CarMovement;
namespace engine {
class MeshRenderer;
}

// Changes the look of a car body: its colour (the shield's blink) and its visibility
// (invisibility). The body is the child named "Body"; its renderer gets a private material so a
// colour change never reaches other cars. An invisible car is drawn faintly see-through rather
// than not at all, so its player still finds it; the police go by the ability's event, not by
// what is drawn.
class CarModifier : public engine::ComponentOf<CarModifier> {
 public:
  void Awake() override;

  void ChangeCarBodyColor(const engine::Color& color);
  // Back to the colour the body had when the car was created.
  void ChangeCarBodyColor();
  // Makes every mesh renderer of the car and its active descendants see-through, or gives them
  // their own opacity back, when the value changes.
  void Invisible(bool invisible);

  // How opaque an invisible car is drawn, as a share of its own opacity.
  static constexpr float kSeeThroughAlpha = 0.4f;

  bool invisible() const { return m_Invisible; }

 private:
  engine::MeshRenderer* BodyRenderer() const;

  struct SeeThrough {
    engine::Ref<engine::MeshRenderer> renderer;
    float alpha;  // the renderer's own opacity
  };

  engine::Ref<CarMovement> m_CarMovement;
  engine::Ref<engine::MeshRenderer> m_BodyRenderer;
  bool m_Invisible = false;
  engine::Color m_OriginalColor;
  std::vector<SeeThrough> m_SeeThrough;
};
