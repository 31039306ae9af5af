/*
 * Holds a directional light's settings as described fields and lists the light in the current
 * RenderWorld while it is enabled.
 */
#pragma once

#include "platform/core/Component.h"
#include "platform/core/FieldTable.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/RenderWorld.h"

namespace engine {

// The scene's directional light, shining along its object's forward (+Z).
class Light : public ComponentOf<Light>, public RenderListed {
 public:
  // The quoted names identify the fields in the table; a new setting needs its own entry here to
  // be included.
  static void DescribeFields(engine::FieldTable& fields) {
    fields.Add("color", &Light::color);
    fields.Add("intensity", &Light::intensity);
    fields.Add("ambient", &Light::ambient);
    fields.Add("shadows", &Light::shadows);
    fields.Add("shadowStrength", &Light::shadowStrength);
  }
  Color color = Color::White();
  float intensity = 1.0f;
  Color ambient = Color(0.45f, 0.48f, 0.55f);
  bool shadows = true;
  float shadowStrength = 0.6f;

  void OnEnable() override { RenderWorld::Current().lights.Add(*this); }
  void OnDisable() override { RenderWorld::Current().lights.Remove(*this); }
};

}  // namespace engine
