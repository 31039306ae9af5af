/*
 * Switches its own object on and off with the events of the round: one event hides it, and the
 * other three show it.
 */
#include "services/RoundOnlyUI.h"

#include "base/RoundEvents.h"

void RoundOnlyUI::Awake() {
  ListenUntilDestroyed(RoundEvents::onAfterGameOverDelay, &RoundOnlyUI::Hide);
  ListenUntilDestroyed(RoundEvents::startGame, &RoundOnlyUI::Show);
  ListenUntilDestroyed(RoundEvents::restartRound, &RoundOnlyUI::Show);
  ListenUntilDestroyed(RoundEvents::OnContinueRound, &RoundOnlyUI::Show);
}

void RoundOnlyUI::Hide() { gameObject().SetActive(false); }

void RoundOnlyUI::Show() { gameObject().SetActive(true); }
