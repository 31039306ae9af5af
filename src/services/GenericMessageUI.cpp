/*
 * Fills the widgets of three kinds of message and starts their animations. The Show methods write
 * the content first and then set the "Show" trigger on the animator of that kind, so a text, an
 * icon and a currency amount do not share an animator field. The Set methods change the content
 * without animating it.
 */
#include "services/GenericMessageUI.h"
#include "platform/core/FieldTable.h"

void GenericMessageUI::DescribeFields(engine::FieldTable& fields) {
  fields.Add("messageText", &GenericMessageUI::messageText);
  fields.Add("currencyMessageText", &GenericMessageUI::currencyMessageText);
  fields.Add("theIcon", &GenericMessageUI::theIcon);
  fields.Add("txtImgIcon", &GenericMessageUI::txtImgIcon);
  fields.Add("animator", &GenericMessageUI::animator);
  fields.Add("iconAnimator", &GenericMessageUI::iconAnimator);
  fields.Add("txtImgAnimator", &GenericMessageUI::txtImgAnimator);
  fields.Add("coinIcon", &GenericMessageUI::coinIcon);
  fields.Add("premiumIcon", &GenericMessageUI::premiumIcon);
}

// Each reference is checked on its own, here and in the other methods, so a scene may leave out
// any widget.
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

// The text is shown as given, so the caller formats the amount; isPremium chooses only the icon.
void GenericMessageUI::ShowTextImgObj(const std::string& text, bool isPremium) {
  if (currencyMessageText) currencyMessageText->text = text;
  if (txtImgIcon) txtImgIcon->sprite = isPremium ? premiumIcon : coinIcon;
  if (txtImgAnimator) txtImgAnimator->SetTrigger("Show");
}
