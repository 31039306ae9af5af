#pragma once

#include "platform/core/Component.h"

// What the drift course keeps of its round: the coins and gems picked up while it runs, handed
// to RoundData at game over and paid out when the player leaves the ended round.
class CourseRound : public engine::ComponentOf<CourseRound> {
 public:
  void OnEnable() override;

  int coinsPickedUp() const { return m_CoinsPickedUpInRound; }

 private:
  void StartRound();
  void OnPickup(int amount, bool isPremium);
  void OnGameOver();
  void PayOut();

  bool m_RoundOver = true;
  int m_CoinsPickedUpInRound = 0;
  int m_GemsPickedUpInRound = 0;
};
