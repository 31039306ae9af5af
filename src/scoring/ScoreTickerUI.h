#pragma once

#include "platform/core/Component.h"

// The running score read-out.
class ScoreTickerUI : public engine::ComponentOf<ScoreTickerUI> {
 public:
  void Start() override;
  void OnDestroy() override;
  void ScoreManager_OnAddScore(int score);

 private:
  bool m_Subscribed = false;
};
