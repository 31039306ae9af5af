#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/gfx/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// A short info panel that fades out and removes itself.
class FloatingInfoPanelScript : public engine::ComponentOf<FloatingInfoPanelScript> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  void Start() override;
  void Update() override;

  void SetText(const std::string& text);
  void SetColor(engine::Color color);

  engine::Ref<engine::Text> m_Text;
  engine::Ref<engine::Image> m_Icon;
  float TimeAlive = 2.0f;
  float FadeSpeed = 0.05f;  // seconds to fade to transparent

 private:
  engine::Ref<engine::Image> m_Background;
  float m_Fade = 0.0f;
  engine::Color m_TextStart, m_IconStart, m_BackgroundStart;
};
