#include "services/GenericMessageUI.h"

void GenericMessageUI::RemapReferences(const engine::RefRemap& remap) {
  remap(messageText);
  remap(currencyMessageText);
  remap(theIcon);
  remap(txtImgIcon);
  remap(animator);
  remap(iconAnimator);
  remap(txtImgAnimator);
}

void GenericMessageUI::SetText(const std::string& text) {
  if (messageText) messageText->text = text;
}

void GenericMessageUI::ShowText(const std::string& text) {
  SetText(text);
  if (animator) animator->SetTrigger("Show");
}

void GenericMessageUI::SetIcon(const std::string& sprite) {
  if (theIcon) theIcon->sprite = sprite;
}

void GenericMessageUI::ShowIcon(const std::string& sprite) {
  SetIcon(sprite);
  if (iconAnimator) iconAnimator->SetTrigger("Show");
}

void GenericMessageUI::ShowTextImgObj(const std::string& text, bool isPremium) {
  if (currencyMessageText) currencyMessageText->text = text;
  if (txtImgIcon) txtImgIcon->sprite = isPremium ? premiumIcon : coinIcon;
  if (txtImgAnimator) txtImgAnimator->SetTrigger("Show");
}
