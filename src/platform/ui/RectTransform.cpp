/*
 * Turns anchors, pivot, position and size into rectangles, and carries rotation and scale
 * separately as axes. CanvasRect recurses up to the canvas and resolves each rectangle inside its
 * parent's on the way back down. Those rectangles ignore rotation, which enters only through
 * TurnAndScaleAboutPivot.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/core/FieldTable.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"

namespace engine {

void RectTransform::DescribeFields(engine::FieldTable& fields) {
  fields.Add("anchorMin", &RectTransform::anchorMin);
  fields.Add("anchorMax", &RectTransform::anchorMax);
  fields.Add("pivot", &RectTransform::pivot);
  fields.Add("anchoredPosition", &RectTransform::anchoredPosition);
  fields.Add("sizeDelta", &RectTransform::sizeDelta);
  fields.Add("rotation", &RectTransform::rotation);
}

void RectTransform::Place(Vec2 anchor, Vec2 position, Vec2 size, Vec2 widgetPivot) {
  anchorMin = anchorMax = anchor;
  anchoredPosition = position;
  sizeDelta = size;
  pivot = widgetPivot;
}

void RectTransform::Stretch(float margin) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  anchoredPosition = {0, 0};
  // Anchors span the whole parent, so the size beyond them is negative: a margin of 10 takes 20
  // off each dimension.
  sizeDelta = {-2 * margin, -2 * margin};
}

Rect RectTransform::Resolve(const Rect& parent) const {
  const Vec2 lo = parent.min + parent.size * anchorMin;
  const Vec2 hi = parent.min + parent.size * anchorMax;
  const Vec2 size = (hi - lo) + sizeDelta;
  // The pivot is placed first and the corner derived from it. With a parent 200 wide, anchors 0 to
  // 1, pivot 0.5 and sizeDelta -20, the width is 180, the pivot sits at 100 and the left edge at
  // 10.
  const Vec2 pivotAt = lo + (hi - lo) * pivot + anchoredPosition;
  return {pivotAt - size * pivot, size};
}

namespace {

// Canvas units to pixels for this widget: the scale of the canvas above it (1 without one).
float PixelsPerUnit(const GameObject& object) {
  for (const GameObject* up = object.parent(); up; up = up->parent())
    if (const auto* canvas = up->GetComponent<Canvas>()) return canvas->scaleFactor();
  return 1.0f;
}

}  // namespace

Vec2 RectTransform::ScreenPosition() const {
  const Rect r = CanvasRect();
  return (r.min + r.size * pivot) * PixelsPerUnit(gameObject());
}

void RectTransform::SetScreenPosition(Vec2 pixels) {
  // Adds only the difference, in canvas units, so the anchors stay as they are. At 2 pixels per
  // unit, going from pixel 100 to 160 adds 30.
  anchoredPosition +=
      pixels / PixelsPerUnit(gameObject()) - ScreenPosition() / PixelsPerUnit(gameObject());
}

Rect RectTransform::CanvasRect() const {
  Rect parentRect;
  const GameObject* up = gameObject().parent();
  while (up && !up->GetComponent<RectTransform>() && !up->GetComponent<Canvas>()) up = up->parent();
  // Objects with neither component are passed over. A canvas ends the climb even if it also has a
  // RectTransform, and its own size is then used.
  if (up && !up->GetComponent<Canvas>()) {
    parentRect = up->GetComponent<RectTransform>()->CanvasRect();
  } else {
    const Canvas* canvas = up ? up->GetComponent<Canvas>() : nullptr;
    const Vec2 screen(static_cast<float>(Input::screenWidth()),
                      static_cast<float>(Input::screenHeight()));
    parentRect = {{0, 0}, canvas ? canvas->Size(screen) : screen};
  }
  return Resolve(parentRect);
}

void TurnAndScaleAboutPivot(CanvasAxes& axes, const Rect& rect, const RectTransform* rt,
                            float scale) {
  constexpr float kPi = 3.14159265358979f;
  const float turn = rt ? rt->rotation * kPi / 180.0f : 0.0f;
  if (scale == 1.0f && turn == 0.0f) return;
  const Vec2 c = rect.min + rect.size * (rt ? rt->pivot : Vec2(0.5f));
  const float m00 = std::cos(turn) * scale, m01 = -std::sin(turn) * scale;
  const float m10 = std::sin(turn) * scale, m11 = std::cos(turn) * scale;
  const Vec2 ax = axes.axisX * m00 + axes.axisY * m10;
  const Vec2 ay = axes.axisX * m01 + axes.axisY * m11;
  const Vec2 mc(m00 * c.x + m01 * c.y, m10 * c.x + m11 * c.y);
  // The origin shifts by c - Mc so the pivot stays put: scale 2 with c.x = 10 shifts it by -10,
  // and 2 * 10 - 10 is 10 again. This needs the old axes, so they are replaced last.
  axes.origin = axes.origin + axes.axisX * (c.x - mc.x) + axes.axisY * (c.y - mc.y);
  axes.axisX = ax;
  axes.axisY = ay;
}

}  // namespace engine
