#pragma once

#include <string>

#include "platform/core/Component.h"

// The score factor read-out: "x2" ... "x64", empty at 1. Empty from game over until a round
// goes on, as the game-over panel shows the result.
class ScoreFactorUI : public engine::ComponentOf<ScoreFactorUI> {
 public:
  void OnEnable() override;
  void CopModeScorePolicy_OnScoreFactorChanged(int factor);

 private:
  void Show(const std::string& text);
  void HideUntilNextRound();
  void ShowFromNextFactor();
  int m_Shown = 0;
  bool m_roundOver = false;
};
