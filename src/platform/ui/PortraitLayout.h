#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace engine {

class RectTransform;
class Text;

// Enlarges a widget and everything under it while the screen is taller than wide. An expanding
// canvas fits its landscape reference across a portrait screen's width, which shrinks every
// widget (to 0.56 on a phone held upright); the widgets a player reads and presses most are
// drawn larger there instead. Sizes, offsets from the anchors and text sizes are multiplied by
// `scale`, the widget itself moves by `offset` (canvas units) to make room, and all is set back
// when the screen turns landscape again.
class PortraitLayout : public ComponentOf<PortraitLayout> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  void Awake() override;
  void OnEnable() override { Apply(); }
  void Update() override { Apply(); }

  float scale = 1.0f;
  Vec2 offset{0.0f};

  bool portrait() const { return m_portrait; }

 private:
  struct RectSize {
    Ref<RectTransform> rect;
    Vec2 anchoredPosition;
    Vec2 sizeDelta;
  };
  struct TextSize {
    Ref<Text> text;
    float fontSize;
  };
  // Takes the portrait or landscape sizes when the screen's shape has changed.
  void Apply();

  std::vector<RectSize> m_rects;
  std::vector<TextSize> m_texts;
  bool m_portrait = false;
};

}  // namespace engine
