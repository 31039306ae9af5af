/*
 * Shows the result of a round and keeps its amounts for a later doubling. Choice stores the plain
 * coins and gems, binds the buttons and fills the labels. AdManager_OnWatchedAd works from the
 * stored amounts, so it has to come after Choice and before Reset clears them. HidePanel resets
 * the colours and the look of the offer before it closes the panel, so the next Choice starts from
 * the usual look.
 */
#include "services/PopupPanel.h"

#include <string>
#include "platform/core/FieldTable.h"

void PopupPanel::DescribeFields(engine::FieldTable& fields) {
  fields.Add("scoreText", &PopupPanel::scoreText);
  fields.Add("coinsGatheredText", &PopupPanel::coinsGatheredText);
  fields.Add("gemsGatheredText", &PopupPanel::gemsGatheredText);
  fields.Add("replayBtn", &PopupPanel::replayBtn);
  fields.Add("goToGarageBtn", &PopupPanel::goToGarageBtn);
  fields.Add("popupPanelObject", &PopupPanel::popupPanelObject);
  fields.Add("AbleState", &PopupPanel::AbleState);
  fields.Add("UnableState", &PopupPanel::UnableState);
}

namespace {
void SetText(engine::Ref<engine::Text>& label, int value) {
  if (label) label->text = std::to_string(value);
}
void SetColor(engine::Ref<engine::Text>& label, engine::Color color) {
  if (label) label->color = color;
}
// Earlier handlers go first, or a press would also run the action of the previous round. An empty
// action leaves the button without a handler.
void Bind(engine::Ref<engine::Button>& button, engine::Delegate<> action) {
  if (!button) return;
  button->onClick.Clear();
  if (action) button->onClick.Add(std::move(action));
}
void Show(engine::Ref<engine::GameObject>& object, bool visible) {
  if (object) object->SetActive(visible);
}
}  // namespace

void PopupPanel::Choice(int score, int coins, int gems, engine::Delegate<> replayEvent,
                        engine::Delegate<> goToGarageEvent) {
  coinsGathered = coins;
  gemsGathered = gems;
  Show(popupPanelObject, true);
  Bind(replayBtn, std::move(replayEvent));
  Bind(goToGarageBtn, std::move(goToGarageEvent));
  SetText(scoreText, score);
  SetText(coinsGatheredText, coins);
  SetText(gemsGatheredText, gems);
}

void PopupPanel::HidePanel() {
  Reset();
  Show(popupPanelObject, false);
}

void PopupPanel::Reset() {
  coinsGathered = 0;
  gemsGathered = 0;
  Show(AbleState, true);
  Show(UnableState, false);
  SetColor(coinsGatheredText, engine::Color::White());
  SetColor(gemsGatheredText, engine::Color::White());
}

void PopupPanel::AdManager_OnWatchedAd(bool success) {
  if (!success) return;
  // Worked out from the stored amounts and not from the labels, so a repeated call does not double
  // twice: 30 coins read 60 each time. Only the display changes here; coinsGathered stays 30.
  SetText(coinsGatheredText, 2 * coinsGathered);
  SetText(gemsGatheredText, 2 * gemsGathered);
  SetColor(coinsGatheredText, doubleRewardAppliedTextColor);
  SetColor(gemsGatheredText, doubleRewardAppliedTextColor);
  Show(AbleState, false);
  Show(UnableState, true);
}
