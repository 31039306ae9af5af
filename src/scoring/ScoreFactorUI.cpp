#include "scoring/ScoreFactorUI.h"

#include <string>

#include "platform/ui/Text.h"
#include "scoring/CopModeScorePolicy.h"

void ScoreFactorUI::OnEnable() {
  Listen(CopModeScorePolicy::OnScoreFactorChanged,
         &ScoreFactorUI::CopModeScorePolicy_OnScoreFactorChanged);
}

void ScoreFactorUI::CopModeScorePolicy_OnScoreFactorChanged(int factor) {
  // Raised every frame: the text is only rebuilt when the factor changes.
  if (factor == m_Shown) return;
  m_Shown = factor;
  if (auto* text = GetComponent<engine::Text>())
    text->text = factor <= 1 ? std::string() : "x" + std::to_string(factor);
}
