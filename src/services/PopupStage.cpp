#include "services/PopupStage.h"

#include <string>

void PopupStage::RemapReferences(const engine::RefRemap& remap) {
  remap(scoreText);
  remap(totalCurrencyText);
  remap(button1);
  remap(button2);
  remap(popupStagePanelObject);
}

void PopupStage::Choice(int score, int totalCurrency, engine::Delegate<> eventA,
                        engine::Delegate<> eventB) {
  if (popupStagePanelObject) popupStagePanelObject->SetActive(true);
  for (auto [button, action] :
       {std::pair{button1, std::move(eventA)}, std::pair{button2, std::move(eventB)}}) {
    if (!button) continue;
    button->onClick.Clear();
    if (action) button->onClick.Add(action);
  }
  if (scoreText) scoreText->text = std::to_string(score);
  if (totalCurrencyText) totalCurrencyText->text = std::to_string(totalCurrency);
}
