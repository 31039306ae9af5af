/*
 * Declares a scene panel that holds separate widgets for a text, an icon and a text with an icon,
 * each with its own animator reference.
 */
#pragma once

#include <string>

#include "base/Accessors.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// Toast messages in the round: plain texts, icons, and currency amounts with their icon.
class GenericMessageUI : public base::ScenePanel<GenericMessageUI> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  static constexpr std::string_view kTypeName = "GenericMessageUI";
  static GenericMessageUI* instance() { return Instance(); }

  // A Set call replaces what is on screen in place; the matching Show call also plays the
  // animation.
  void SetText(const std::string& text);
  void ShowText(const std::string& text);
  void SetIcon(const std::string& sprite);
  void ShowIcon(const std::string& sprite);
  void ShowTextImgObj(const std::string& text, bool isPremium);

  // messageText goes with animator, theIcon with iconAnimator, and currencyMessageText and
  // txtImgIcon share txtImgAnimator.
  engine::Ref<engine::Text> messageText;
  engine::Ref<engine::Text> currencyMessageText;
  engine::Ref<engine::Image> theIcon;
  engine::Ref<engine::Image> txtImgIcon;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Animator> iconAnimator;
  engine::Ref<engine::Animator> txtImgAnimator;
  // These are sprite names, one of which ShowTextImgObj assigns to txtImgIcon.
  std::string coinIcon = "coin";
  std::string premiumIcon = "gem";
};
