/*
 * Declares a component with a start-up hook and a handler that takes a score as an int.
 */
#pragma once

#include "platform/core/Component.h"

// The running score read-out.
class ScoreTickerUI : public engine::ComponentOf<ScoreTickerUI> {
 public:
  void Start() override;
  void ScoreManager_OnAddScore(int score);
};
