#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

// An axis-aligned rectangle, origin bottom-left.
struct Rect {
  Vec2 min{0.0f};
  Vec2 size{0.0f};
  Vec2 max() const { return min + size; }
  Vec2 center() const { return min + size * 0.5f; }
  bool Contains(Vec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
  }
};

// Places a widget inside its parent's rectangle. The anchors are fractions of the parent's
// rectangle (min = max pins a point, apart they stretch); `anchoredPosition` moves the pivot
// from the anchors' reference point; `sizeDelta` is the size beyond the anchors' span; the
// pivot (fractions of the widget's own rectangle) is the point that sits on the anchors.
class RectTransform : public ComponentOf<RectTransform> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0.0f};
  Vec2 sizeDelta{100.0f, 100.0f};
  // Turn about the screen's normal in degrees, counter-clockwise, about the pivot; children
  // turn with it.
  float rotation = 0.0f;

  // Pins a fixed-size widget at a point of the parent (`anchor` as fractions).
  void Place(Vec2 anchor, Vec2 position, Vec2 size, Vec2 widgetPivot = {0.5f, 0.5f});
  // Stretches the widget over the parent, inset by `margin` on every side.
  void Stretch(float margin = 0.0f);

  // This widget's rectangle given its parent's.
  Rect Resolve(const Rect& parent) const;
  // The rectangle in canvas units, through the RectTransforms of the parents up to the canvas
  // (with no canvas above, the screen in pixels).
  Rect CanvasRect() const;
  // The pivot's position in screen pixels (origin bottom-left), and moving the widget so that
  // its pivot lands on a screen pixel (an indicator pinned to the screen's border).
  Vec2 ScreenPosition() const;
  void SetScreenPosition(Vec2 pixels);
};

// How a widget tree is laid on the screen: canvas point q lands at origin + axisX q.x + axisY q.y.
// Drawing and pointer hit tests both walk the tree with one.
struct CanvasAxes {
  Vec2 origin{0.0f};
  Vec2 axisX{1.0f, 0.0f};
  Vec2 axisY{0.0f, 1.0f};
};

// Turns (by `rt`'s rotation) and scales the axes about the widget's pivot inside `rect`, for
// the widget and its children: q -> c + M (q - c).
void TurnAndScaleAboutPivot(CanvasAxes& axes, const Rect& rect, const RectTransform* rt,
                            float scale);

}  // namespace engine
