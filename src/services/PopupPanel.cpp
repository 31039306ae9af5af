#include "services/PopupPanel.h"

#include <string>

namespace {
void SetText(engine::Ref<engine::Text>& label, int value) {
  if (label) label->text = std::to_string(value);
}
void SetColor(engine::Ref<engine::Text>& label, engine::Color color) {
  if (label) label->color = color;
}
void Bind(engine::Ref<engine::Button>& button, engine::Delegate<> action) {
  if (!button) return;
  button->onClick.Clear();
  if (action) button->onClick.Add(std::move(action));
}
void Show(engine::Ref<engine::GameObject>& object, bool visible) {
  if (object) object->SetActive(visible);
}
}  // namespace

void PopupPanel::RemapReferences(const engine::RefRemap& remap) {
  remap(scoreText);
  remap(coinsGatheredText);
  remap(gemsGatheredText);
  remap(replayBtn);
  remap(goToGarageBtn);
  remap(popupPanelObject);
  remap(AbleState);
  remap(UnableState);
}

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
  SetText(coinsGatheredText, 2 * coinsGathered);
  SetText(gemsGatheredText, 2 * gemsGathered);
  SetColor(coinsGatheredText, doubleRewardAppliedTextColor);
  SetColor(gemsGatheredText, doubleRewardAppliedTextColor);
  Show(AbleState, false);
  Show(UnableState, true);
}
