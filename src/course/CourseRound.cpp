/*
 * Counts the coins and gems of a round and pays them out through PlayerDataManager. Game over
 * freezes the counts and copies them to RoundData; restarting or leaving for the menu or garage
 * then pays them.
 */
#include "course/CourseRound.h"

#include "base/RoundEvents.h"
#include "data/PlayerDataManager.h"
#include "pickups/CoinScript.h"
#include "round/RoundData.h"

void CourseRound::OnEnable() {
  Listen(RoundEvents::startGame, &CourseRound::StartRound);
  Listen(RoundEvents::onGameOver, &CourseRound::OnGameOver);
  Listen(CoinScript::onPickup, &CourseRound::OnPickup);
  Listen(RoundEvents::restartRound, &CourseRound::PayOut);
  Listen(RoundEvents::onMainMenu, &CourseRound::PayOut);
  Listen(RoundEvents::onGoToGarageFromGame, &CourseRound::PayOut);
}

void CourseRound::StartRound() {
  m_RoundOver = false;
  m_CoinsPickedUpInRound = m_GemsPickedUpInRound = 0;
}

void CourseRound::OnPickup(int amount, bool isPremium) {
  // The flag starts out true, so pickups before the first startGame are not counted either.
  if (m_RoundOver) return;
  (isPremium ? m_GemsPickedUpInRound : m_CoinsPickedUpInRound) += amount;
}

void CourseRound::OnGameOver() {
  m_RoundOver = true;
  RoundData::numCoins = m_CoinsPickedUpInRound;
  RoundData::numGems = m_GemsPickedUpInRound;
}

// A round left before its time ran out (the pause screen's MENU) earns nothing.
void CourseRound::PayOut() {
  if (m_RoundOver) {
    PlayerDataManager::AddCurrency(m_CoinsPickedUpInRound);
    PlayerDataManager::AddPremiumCurrency(m_GemsPickedUpInRound);
  }
  // Cleared whether paid or not, so a second leaving event adds nothing.
  m_CoinsPickedUpInRound = m_GemsPickedUpInRound = 0;
}
