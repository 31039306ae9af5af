/*
 * Paints the near-miss marks from the count that RoundManager raises and, when the count reaches
 * the maximum, swaps them for the bonus icon and starts its cooldown animation. Colours carry the
 * meter's progress, while switching the child objects on and off hides the whole meter between
 * rounds. The two are separate, so a continued round shows the marks as they were left, whereas a
 * new round clears them first.
 */
#include "scoring/NearMissUI.h"

#include "base/RoundEvents.h"
#include "platform/core/FieldTable.h"
#include "round/RoundManager.h"
#include "services/GenericMessageUI.h"

void NearMissUI::DescribeFields(engine::FieldTable& fields) {
  fields.Add("checkMarks", &NearMissUI::checkMarks);
  fields.Add("abilityItem", &NearMissUI::abilityItem);
  fields.Add("UncheckedColor", &NearMissUI::UncheckedColor);
  fields.Add("CheckedColor", &NearMissUI::CheckedColor);
  fields.Add("HiddenColor", &NearMissUI::HiddenColor);
  fields.Add("RevengeIcon", &NearMissUI::RevengeIcon);
  fields.Add("cooldownAnimator", &NearMissUI::cooldownAnimator);
  fields.Add("revengeIconAnimator", &NearMissUI::revengeIconAnimator);
}

void NearMissUI::Awake() {
  checkmarkAnimators.clear();
  // A missing mark still adds a null entry, so that an animator has the same index as its mark.
  for (auto& mark : checkMarks)
    checkmarkAnimators.push_back(mark ? mark->GetComponent<engine::Animator>() : nullptr);
  if (RevengeIcon && abilityItem) RevengeIcon->sprite = abilityItem->Icon;
}

void NearMissUI::OnEnable() {
  Listen(RoundManager::onNearMissUpdate, &NearMissUI::RoundManager_OnNearMissUpdate);
  Listen(RoundEvents::onGameOver, &NearMissUI::HideUntilNextRound);
  Listen(RoundEvents::startGame, &NearMissUI::ShowForNewRound);
  Listen(RoundEvents::restartRound, &NearMissUI::ShowForNewRound);
  Listen(RoundEvents::OnContinueRound, &NearMissUI::ShowForContinuedRound);
}

// The marks and the icon are the meter's children; the meter itself stays enabled to listen.
void NearMissUI::ShowMarks(bool shown) {
  for (const auto& child : gameObject().children()) child->SetActive(shown);
}

// A new round starts with no near misses, so the meter shows as it did at the first start.
void NearMissUI::ShowForNewRound() {
  m_NearMisses = 0;
  PaintAll(HiddenColor);
  if (revengeIconAnimator) revengeIconAnimator->SetBool("Show", false);
  ShowMarks(true);
}

void NearMissUI::Start() {
  m_NearMisses = 0;
  PaintAll(HiddenColor);
}

void NearMissUI::PaintAll(engine::Color color) {
  for (auto& mark : checkMarks)
    if (mark) mark->color = color;
}

void NearMissUI::RoundManager_OnNearMissUpdate(int n) {
  m_NearMisses = n;
  // Leaving here for zero or less also keeps a negative count away from the unsigned cast below,
  // where it would become a huge limit.
  if (n <= 0) {
    PaintAll(HiddenColor);
    if (revengeIconAnimator) revengeIconAnimator->SetBool("Show", false);
    return;
  }
  // The first near miss reveals the whole row as unchecked, then the loop checks marks up to the
  // count. At 2, the first two are checked and both play their animation again, while the third
  // stays unchecked.
  if (n == 1) PaintAll(UncheckedColor);
  for (size_t i = 0; i < checkMarks.size() && i < static_cast<size_t>(n); ++i) {
    if (checkMarks[i]) checkMarks[i]->color = CheckedColor;
    if (i < checkmarkAnimators.size() && checkmarkAnimators[i])
      checkmarkAnimators[i]->SetTrigger("Play");
  }
  GenericMessageUI* messages = GenericMessageUI::instance();
  if (messages) messages->ShowText("Near Miss");
  // Only a full meter goes on: with a maximum of 3, counts 1 and 2 end here.
  if (n < RoundManager::m_MaxNearMisses) return;
  if (messages) messages->ShowText("Revenge");
  PaintAll(HiddenColor);
  if (revengeIconAnimator) revengeIconAnimator->SetBool("Show", true);
  if (cooldownAnimator && abilityItem && abilityItem->Cooldown > 0) {
    // The speed is the inverse of the cooldown, so a cooldown of 5 gives 0.2 and stretches a
    // one-second clip to 5 seconds. It is set before the trigger so that the animation starts at
    // the right pace.
    cooldownAnimator->SetFloat(std::string(engine::Animator::kSpeedParameter),
                               1.0f / abilityItem->Cooldown);
    cooldownAnimator->SetTrigger("Start");
  }
}
