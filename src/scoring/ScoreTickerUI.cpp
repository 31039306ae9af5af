#include "scoring/ScoreTickerUI.h"

#include <string>

#include "platform/ui/Text.h"
#include "scoring/ScoreManager.h"

// Bound from its start for its whole life, so it keeps counting while hidden.
void ScoreTickerUI::Start() {
  ListenUntilDestroyed(ScoreManager::onAddScore, &ScoreTickerUI::ScoreManager_OnAddScore);
}

void ScoreTickerUI::ScoreManager_OnAddScore(int score) {
  if (auto* text = GetComponent<engine::Text>()) text->text = std::to_string(score);
}
