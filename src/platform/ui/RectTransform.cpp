#include "platform/ui/RectTransform.h"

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
  sizeDelta = {-2 * margin, -2 * margin};
}

Rect RectTransform::Resolve(const Rect& parent) const {
  const Vec2 lo = parent.min + parent.size * anchorMin;
  const Vec2 hi = parent.min + parent.size * anchorMax;
  const Vec2 size = (hi - lo) + sizeDelta;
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
  anchoredPosition +=
      pixels / PixelsPerUnit(gameObject()) - ScreenPosition() / PixelsPerUnit(gameObject());
}

Rect RectTransform::CanvasRect() const {
  Rect parentRect;
  const GameObject* up = gameObject().parent();
  while (up && !up->GetComponent<RectTransform>() && !up->GetComponent<Canvas>()) up = up->parent();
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

}  // namespace engine
