/*
 * Switches a widget tree between its original sizes and enlarged portrait ones. Awake records the
 * originals, and Apply, run on enable and on every update, acts only when the screen's shape
 * flips. A square screen counts as landscape.
 */
#include "platform/ui/PortraitLayout.h"

#include "platform/core/FieldTable.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace engine {

void PortraitLayout::DescribeFields(engine::FieldTable& fields) {
  fields.Add("scale", &PortraitLayout::scale);
  fields.Add("offset", &PortraitLayout::offset);
}

// The landscape sizes are the ones the widgets were made with.
void PortraitLayout::Awake() {
  for (RectTransform* rect : GetComponentsInChildren<RectTransform>(true))
    m_rects.push_back({rect, rect->anchoredPosition, rect->sizeDelta});
  for (Text* text : GetComponentsInChildren<Text>(true)) m_texts.push_back({text, text->fontSize});
}

void PortraitLayout::Apply() {
  const bool portrait = Input::screenHeight() > Input::screenWidth();
  if (portrait == m_portrait) return;
  m_portrait = portrait;
  const float factor = portrait ? scale : 1.0f;
  // Always scales from the recorded values, so repeated flips never compound. Changes made to
  // these fields in between are overwritten. Widgets that no longer resolve are skipped.
  for (const RectSize& original : m_rects) {
    if (RectTransform* rect = original.rect.Get()) {
      rect->anchoredPosition = original.anchoredPosition * factor;
      rect->sizeDelta = original.sizeDelta * factor;
    }
  }
  // Added after the loop, which assigns positions and would wipe it; the offset itself is not
  // scaled.
  if (auto* own = GetComponent<RectTransform>(); own && portrait) own->anchoredPosition += offset;
  for (const TextSize& original : m_texts)
    if (Text* text = original.text.Get()) text->fontSize = original.fontSize * factor;
}

}  // namespace engine
