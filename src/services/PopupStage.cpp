/*
 * Opens a panel with a score and a currency total, and gives its two buttons the actions passed by
 * the caller.
 */
#include "services/PopupStage.h"

#include <string>
#include "platform/core/FieldTable.h"

void PopupStage::DescribeFields(engine::FieldTable& fields) {
  fields.Add("scoreText", &PopupStage::scoreText);
  fields.Add("totalCurrencyText", &PopupStage::totalCurrencyText);
  fields.Add("button1", &PopupStage::button1);
  fields.Add("button2", &PopupStage::button2);
  fields.Add("popupStagePanelObject", &PopupStage::popupStagePanelObject);
}

void PopupStage::Choice(int score, int totalCurrency, engine::Delegate<> eventA,
                        engine::Delegate<> eventB) {
  if (popupStagePanelObject) popupStagePanelObject->SetActive(true);
  // Each pair holds a copy of the button reference, which still leads to the same button, so both
  // get identical treatment. A missing button is skipped without affecting the other.
  for (auto [button, action] :
       {std::pair{button1, std::move(eventA)}, std::pair{button2, std::move(eventB)}}) {
    if (!button) continue;
    // Without this, the action of an earlier stage would run along with the new one.
    button->onClick.Clear();
    if (action) button->onClick.Add(action);
  }
  if (scoreText) scoreText->text = std::to_string(score);
  if (totalCurrencyText) totalCurrencyText->text = std::to_string(totalCurrency);
}
