#include "scoring/NearMissUI.h"

#include "round/RoundManager.h"
#include "services/GenericMessageUI.h"

void NearMissUI::Awake() {
  checkmarkAnimators.clear();
  for (auto& mark : checkMarks)
    checkmarkAnimators.push_back(mark ? mark->GetComponent<engine::Animator>() : nullptr);
  if (RevengeIcon) RevengeIcon->sprite = bonusIcon;
}

void NearMissUI::OnEnable() {
  Listen(RoundManager::onNearMissUpdate, &NearMissUI::RoundManager_OnNearMissUpdate);
}

void NearMissUI::RemapReferences(const engine::RefRemap& remap) {
  remap(checkMarks);
  remap(RevengeIcon);
  remap(cooldownAnimator);
  remap(revengeIconAnimator);
  remap(checkmarkAnimators);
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
  if (n <= 0) {
    PaintAll(HiddenColor);
    if (revengeIconAnimator) revengeIconAnimator->SetBool("Show", false);
    return;
  }
  if (n == 1) PaintAll(UncheckedColor);
  for (size_t i = 0; i < checkMarks.size() && i < static_cast<size_t>(n); ++i) {
    if (checkMarks[i]) checkMarks[i]->color = CheckedColor;
    if (i < checkmarkAnimators.size() && checkmarkAnimators[i])
      checkmarkAnimators[i]->SetTrigger("Play");
  }
  GenericMessageUI* messages = GenericMessageUI::instance();
  if (messages) messages->ShowText("Near Miss");
  if (n < RoundManager::m_MaxNearMisses) return;
  if (messages) messages->ShowText("Revenge");
  PaintAll(HiddenColor);
  if (revengeIconAnimator) revengeIconAnimator->SetBool("Show", true);
  if (cooldownAnimator) {
    cooldownAnimator->SetFloat(std::string(engine::Animator::kSpeedParameter),
                               1.0f / bonusCooldown);
    cooldownAnimator->SetTrigger("Start");
  }
}
