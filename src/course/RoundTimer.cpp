/*
 * Runs a countdown whose remaining time is changed by course events. Start must come first: it
 * subscribes to the gate and sequence results, keeps the original colours and loads the starting
 * time. Update then drains the time until it runs out, while each result goes through AddTime,
 * which also tints the read-out and starts a routine to restore it. Gate results add a floating
 * number as well.
 */
#include "course/RoundTimer.h"

#include <fmt/format.h>

#include "course/IObstacle.h"
#include "course/ObjectManager.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"
#include "scoring/FloatingInfoPanelScript.h"

void RoundTimer::DescribeFields(engine::FieldTable& fields) {
  fields.Add("TimerValue", &RoundTimer::TimerValue);
  fields.Add("TimeAddOnSuccess", &RoundTimer::TimeAddOnSuccess);
  fields.Add("TimeSubOnFail", &RoundTimer::TimeSubOnFail);
  fields.Add("TimeAddOnPerfect", &RoundTimer::TimeAddOnPerfect);
  fields.Add("floatingTextTemplate", &RoundTimer::floatingTextTemplate);
  fields.Add("timerText", &RoundTimer::timerText);
  fields.Add("image", &RoundTimer::image);
  fields.Add("failColor", &RoundTimer::failColor);
  fields.Add("gainColor", &RoundTimer::gainColor);
}

void RoundTimer::Start() {
  canvas = engine::Engine::Current().Find("Canvas");
  ListenUntilDestroyed(ObjectManager::onObjectFailed, &RoundTimer::OnObjectFailed);
  ListenUntilDestroyed(ObjectManager::onObjectCleared, &RoundTimer::OnObjectCleared);
  ListenUntilDestroyed(ObjectManager::onSequencePerfect, &RoundTimer::OnSequencePerfect);
  // Kept before any change can tint the read-out, because RestoreColours puts back these values.
  if (timerText) ogTextColor = timerText->color;
  if (image) ogImageColor = image->color;
  Stop = false;
  m_RoundTimer = TimerValue;
  ShowTime();
}

void RoundTimer::Update() {
  if (Stop) return;
  // Looked up again while the reference is empty, so a canvas that appears after Start is still
  // found.
  if (!canvas) canvas = engine::Engine::Current().Find("Canvas");
  m_RoundTimer -= engine::Time::deltaTime;
  if (m_RoundTimer <= 0) {
    onTimerRunOut.Raise();
    m_RoundTimer = 0;
    // Ends the countdown in later frames, so the event is not raised again; the zero above keeps
    // the last read-out from going negative.
    Stop = true;
  }
  ShowTime();
}

void RoundTimer::ShowTime() {
  if (timerText) timerText->text = fmt::format("{:.1f}s", m_RoundTimer);
}

void RoundTimer::AddTime(float seconds) {
  m_RoundTimer += seconds;
  const engine::Color tint = seconds < 0 ? failColor : gainColor;
  if (timerText) timerText->color = tint;
  if (image) image->color = tint;
  // Each change starts its own routine. When flashes overlap, each one restores the colours kept
  // by Start and not the current tint, so the last still ends on the originals.
  StartRoutine(RestoreColours());
}

engine::Routine RoundTimer::RestoreColours() {
  co_await engine::WaitForSeconds(kFlashSeconds);
  if (timerText) timerText->color = ogTextColor;
  if (image) image->color = ogImageColor;
}

void RoundTimer::ShowFloatingText(float seconds, engine::GameObject* parent) {
  const engine::GameObject* original = floatingTextTemplate.Get();
  if (!original) {
    engine::Log::Error("<RoundTimer> " + gameObject().name() +
                       " has no floating text template: the time change is not shown");
    return;
  }
  // Without a parent the height is measured from the world origin.
  const engine::Vec3 above = (parent ? parent->transform().position() : engine::Vec3(0.0f)) +
                             engine::Vec3(0, kFloatingTextHeight, 0);
  engine::GameObject* text =
      engine::Instantiate(*original, above, engine::Quat(1, 0, 0, 0), parent);
  // On the canvas the height is in canvas units above its centre.
  if (auto* rect = text->GetComponent<engine::RectTransform>())
    rect->anchoredPosition = {0.0f, kFloatingTextHeight};
  if (auto* panel = text->GetComponent<FloatingInfoPanelScript>()) {
    panel->SetText(fmt::format("{}", seconds));
    panel->SetColor(seconds < 0 ? failColor : gainColor);
  }
}

void RoundTimer::OnObjectCleared(IObstacle* obstacle, engine::GameObject*) {
  // A mark without the gate's answers (a cone) has no charge to be paid for.
  if (!obstacle) return;
  // With the default of 3 seconds per step, a gate graded 2 gives 2 * 3 = 6 seconds. A gate graded
  // 0 adds nothing but still flashes the gain colour.
  const float seconds = static_cast<float>(obstacle->GetDiscreteCharge() * TimeAddOnSuccess);
  AddTime(seconds);
  ShowFloatingText(seconds, canvas.Get());
}

void RoundTimer::OnObjectFailed(IObstacle*, engine::GameObject*) {
  // The setting is a positive amount; negating it shortens the time and also selects the fail
  // colour, which is chosen by sign.
  AddTime(-TimeSubOnFail);
  ShowFloatingText(-TimeSubOnFail, canvas.Get());
}

void RoundTimer::OnSequencePerfect() { AddTime(static_cast<float>(TimeAddOnPerfect)); }
