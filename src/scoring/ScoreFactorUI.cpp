/*
 * Shows the score factor raised by CopModeScorePolicy, rewriting the text only when it differs
 * from the last one shown. Game over blanks the label and blocks further factors until a round
 * event lifts the block.
 */
#include "scoring/ScoreFactorUI.h"

#include <string>

#include "base/RoundEvents.h"
#include "platform/ui/Text.h"
#include "scoring/CopModeScorePolicy.h"

void ScoreFactorUI::OnEnable() {
  Listen(CopModeScorePolicy::OnScoreFactorChanged,
         &ScoreFactorUI::CopModeScorePolicy_OnScoreFactorChanged);
  Listen(RoundEvents::onGameOver, &ScoreFactorUI::HideUntilNextRound);
  Listen(RoundEvents::startGame, &ScoreFactorUI::ShowFromNextFactor);
  Listen(RoundEvents::restartRound, &ScoreFactorUI::ShowFromNextFactor);
  Listen(RoundEvents::OnContinueRound, &ScoreFactorUI::ShowFromNextFactor);
}

void ScoreFactorUI::CopModeScorePolicy_OnScoreFactorChanged(int factor) {
  // Raised every frame: the text is only rebuilt when the factor changes.
  if (m_roundOver || factor == m_Shown) return;
  m_Shown = factor;
  Show(factor <= 1 ? std::string() : "x" + std::to_string(factor));
}

void ScoreFactorUI::Show(const std::string& text) {
  if (auto* label = GetComponent<engine::Text>()) label->text = text;
}

void ScoreFactorUI::HideUntilNextRound() {
  m_roundOver = true;
  Show("");
}

void ScoreFactorUI::ShowFromNextFactor() {
  m_roundOver = false;
  // Needed because hiding blanks the text without touching m_Shown: a round continued at factor 4
  // would otherwise match the remembered 4 and stay blank. Zero works as the marker since
  // FactorFor returns at least 1.
  m_Shown = 0;  // whatever the next factor is, it is written
}
