#pragma once

#include <string>
#include <vector>

#include "base/SpecialAbilityItem.h"
#include "platform/core/Component.h"
#include "platform/gfx/Color.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"

// The near-miss meter: a mark per near miss and, at the third, the "revenge" bonus icon with
// its cooldown ring. Hidden from game over until a round goes on, so that it does not crowd the
// game-over panel.
class NearMissUI : public engine::ComponentOf<NearMissUI> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  void Awake() override;
  void OnEnable() override;
  void Start() override;

  void RoundManager_OnNearMissUpdate(int n);

  std::vector<engine::Ref<engine::Image>> checkMarks;
  // The ability granted as the bonus (the shield): its icon and its cooldown.
  SpecialAbilityItem* abilityItem = nullptr;
  engine::Color UncheckedColor = engine::Color(1, 1, 1, 0.35f);
  engine::Color CheckedColor = engine::Color::Hex(0xffd23f);
  engine::Color HiddenColor = engine::Color::Clear();
  engine::Ref<engine::Image> RevengeIcon;
  engine::Ref<engine::Animator> cooldownAnimator;
  engine::Ref<engine::Animator> revengeIconAnimator;

  int m_NearMisses = 0;

 private:
  void PaintAll(engine::Color color);
  void ShowMarks(bool shown);
  void HideUntilNextRound() { ShowMarks(false); }
  void ShowForNewRound();
  void ShowForContinuedRound() { ShowMarks(true); }
  std::vector<engine::Ref<engine::Animator>> checkmarkAnimators;
};
