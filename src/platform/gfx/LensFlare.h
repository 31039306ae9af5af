#pragma once

#include "platform/core/Component.h"
#include "platform/core/FieldTable.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/RenderWorld.h"

namespace engine {

// A glow drawn over the picture at its object's position; 0 brightness hides it.
class LensFlare : public ComponentOf<LensFlare>, public RenderListed {
 public:
  static void DescribeFields(engine::FieldTable& fields) {
    fields.Add("brightness", &LensFlare::brightness);
    fields.Add("color", &LensFlare::color);
    fields.Add("size", &LensFlare::size);
  }
  float brightness = 1.0f;
  Color color = Color::White();
  float size = 1.0f;  // world units at brightness 1

  void OnEnable() override { RenderWorld::Current().flares.Add(*this); }
  void OnDisable() override { RenderWorld::Current().flares.Remove(*this); }
};

}  // namespace engine
