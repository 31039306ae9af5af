/*
 * Fades a panel's text, icon and background together from the colours they had at Start, while a
 * delayed destroy set up there removes the object after TimeAlive. The fade and the removal run
 * independently of each other.
 */
#include "scoring/FloatingInfoPanelScript.h"

#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Time.h"

void FloatingInfoPanelScript::DescribeFields(engine::FieldTable& fields) {
  fields.Add("m_Text", &FloatingInfoPanelScript::m_Text);
  fields.Add("m_Icon", &FloatingInfoPanelScript::m_Icon);
  fields.Add("TimeAlive", &FloatingInfoPanelScript::TimeAlive);
  fields.Add("FadeSpeed", &FloatingInfoPanelScript::FadeSpeed);
}

void FloatingInfoPanelScript::Start() {
  m_Background = GetComponent<engine::Image>();
  if (m_Text) m_TextStart = m_Text->color;
  if (m_Icon) m_IconStart = m_Icon->color;
  if (m_Background) m_BackgroundStart = m_Background->color;
  engine::Destroy(&gameObject(), TimeAlive);
}

void FloatingInfoPanelScript::Update() {
  if (m_Fade >= 1.0f) return;
  // FadeSpeed is a duration: at 0.5 s, a 0.1 s frame adds 0.2. Zero or less finishes the fade at
  // once and avoids the division.
  m_Fade = FadeSpeed > 0 ? engine::Clamp01(m_Fade + engine::Time::deltaTime / FadeSpeed) : 1.0f;
  const float alpha = 1.0f - m_Fade;
  // Scaling the stored alpha, not the current one, keeps the fade linear: 0.8 at a fade of 0.25
  // gives 0.6.
  if (m_Text) m_Text->color = m_TextStart.WithAlpha(m_TextStart.a * alpha);
  if (m_Icon) m_Icon->color = m_IconStart.WithAlpha(m_IconStart.a * alpha);
  if (m_Background) m_Background->color = m_BackgroundStart.WithAlpha(m_BackgroundStart.a * alpha);
}

void FloatingInfoPanelScript::SetText(const std::string& text) {
  if (m_Text) m_Text->text = text;
}

void FloatingInfoPanelScript::SetColor(engine::Color color) {
  // The start colour changes too, since Update rebuilds the visible colour from it and would
  // otherwise bring the old one back.
  if (m_Text) m_Text->color = m_TextStart = color;
  if (m_Icon) m_Icon->color = m_IconStart = color;
}
