#pragma once

#include "platform/core/Component.h"

// The score factor read-out: "x2" ... "x64", empty at 1.
class ScoreFactorUI : public engine::ComponentOf<ScoreFactorUI> {
 public:
  void OnEnable() override;
  void CopModeScorePolicy_OnScoreFactorChanged(int factor);

 private:
  int m_Shown = 0;
};
