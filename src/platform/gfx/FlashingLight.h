#pragma once

#include "platform/core/Component.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/MeshRenderer.h"

namespace engine {

// A light bar lamp: switches its object's MeshRenderer between two colours every half
// `period` seconds of game time (red and blue for police cars), glowing. `phase` (0 to 1) lets
// two lamps of one bar alternate.
class FlashingLight : public ComponentOf<FlashingLight> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  Color first = Color(1.0f, 0.1f, 0.1f);
  Color second = Color(0.1f, 0.3f, 1.0f);
  float period = 0.5f;
  float phase = 0.0f;

  // Which colour shows at a game time: 0 for `first`, 1 for `second`.
  int StateAt(double time) const;

  void Start() override;
  void Update() override;

 private:
  MeshRenderer* Renderer();

  Ref<MeshRenderer> m_renderer;  // looked up again only once it is gone
};

}  // namespace engine
