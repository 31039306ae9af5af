/*
 * Checks that parts of the HUD follow the game's static events: the near-miss meter with its
 * toast, the score factor text and the profile bar. Each test builds the small object tree its
 * component needs, raises the events by hand and reads back texts, colours, animator state and
 * visibility. Game over and the next round are raised too, since the meter and the factor must be
 * cleared or hidden between rounds, while the profile bar comes back after game over.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "base/RoundEvents.h"
#include "data/PlayerDataManager.h"
#include "flow/GameController.h"
#include "platform/online/FakeHostedDatabase.h"
#include "platform/online/Online.h"
#include "round/RoundManager.h"
#include "scoring/CopModeScorePolicy.h"
#include "scoring/HudUI.h"
#include "scoring/NearMissUI.h"
#include "scoring/ScoreFactorUI.h"
#include "services/GenericMessageUI.h"

using engine::GameObject;

class HudTest : public EngineTest {};

TEST_F(HudTest, NearMissMeterSequence) {
  GameObject* root = GameObject::Create("Meter");
  // Inactive while the icon, marks and animators are wired up, so the meter doesn't start with
  // empty fields.
  root->SetActive(false);
  NearMissUI* meter = root->AddComponent<NearMissUI>();
  SpecialAbilityItem shield;
  shield.Icon = "Icons/Shield";
  shield.Cooldown = 12;
  meter->abilityItem = &shield;
  meter->RevengeIcon = GameObject::Create("RevengeIcon", root)->AddComponent<engine::Image>();
  for (int i = 0; i < 3; ++i) {
    GameObject* mark = GameObject::Create("Mark" + std::to_string(i), root);
    mark->AddComponent<engine::Animator>();
    meter->checkMarks.push_back(mark->AddComponent<engine::Image>());
  }
  meter->revengeIconAnimator =
      GameObject::Create("Revenge", root)->AddComponent<engine::Animator>();
  meter->cooldownAnimator = GameObject::Create("Cooldown", root)->AddComponent<engine::Animator>();
  GameObject* toastObject = GameObject::Create("Toast");
  GenericMessageUI* toast = toastObject->AddComponent<GenericMessageUI>();
  toast->messageText = GameObject::Create("Text", toastObject)->AddComponent<engine::Text>();
  root->SetActive(true);
  // One frame before the events, so that the meter and the toast have started and can hear them.
  Frames(1);
  auto colors = [&] {
    std::vector<engine::Color> c;
    for (auto& m : meter->checkMarks) c.push_back(m->color);
    return c;
  };
  const auto hidden = meter->HiddenColor, checked = meter->CheckedColor,
             unchecked = meter->UncheckedColor;
  auto anim = [&](int i) { return meter->checkMarks[i]->GetComponent<engine::Animator>(); };

  RoundManager::onNearMissUpdate.Raise(1);
  EXPECT_EQ(colors(), (std::vector{checked, unchecked, unchecked}));
  EXPECT_EQ(toast->messageText->text, "Near Miss");
  RoundManager::onNearMissUpdate.Raise(2);
  EXPECT_EQ(colors(), (std::vector{checked, checked, unchecked}));
  RoundManager::onNearMissUpdate.Raise(2);
  // The first mark has played for the updates 1, 2 and 2, the second only for the two 2s.
  EXPECT_EQ(anim(0)->PlayCount("Play"), 3);
  EXPECT_EQ(anim(1)->PlayCount("Play"), 2) << "a second 2 plays both marks again";
  // The third near miss fills the meter: the marks give way to the revenge icon and its cooldown
  // ring.
  RoundManager::onNearMissUpdate.Raise(3);
  EXPECT_EQ(colors(), (std::vector{hidden, hidden, hidden}));
  EXPECT_EQ(toast->messageText->text, "Revenge");
  EXPECT_TRUE(meter->revengeIconAnimator->GetBool("Show"));
  EXPECT_EQ(meter->RevengeIcon->sprite, "Icons/Shield") << "the bonus ability's icon";
  // The speed is the inverse of the shield's cooldown of 12, so a longer cooldown makes a slower
  // ring.
  EXPECT_FLOAT_EQ(meter->cooldownAnimator->GetFloat("SpeedMultiplier"), 1.0f / 12.0f)
      << "a ring that lasts the bonus ability's cooldown";
  EXPECT_EQ(meter->cooldownAnimator->PlayCount("Start"), 1);
  RoundManager::onNearMissUpdate.Raise(0);
  EXPECT_FALSE(meter->revengeIconAnimator->GetBool("Show"));
  // The end of the bonus leaves the marks hidden, not unchecked; they show again with the next
  // near miss.
  EXPECT_EQ(colors(), (std::vector{hidden, hidden, hidden}));

  // Game over takes the marks off the screen; the next round starts the meter empty.
  RoundManager::onNearMissUpdate.Raise(2);
  RoundEvents::onGameOver.Raise();
  for (auto& mark : meter->checkMarks) EXPECT_FALSE(mark->gameObject().activeInHierarchy());
  EXPECT_FALSE(meter->RevengeIcon->gameObject().activeInHierarchy());
  RoundEvents::restartRound.Raise();
  for (auto& mark : meter->checkMarks) EXPECT_TRUE(mark->gameObject().activeInHierarchy());
  EXPECT_EQ(colors(), (std::vector{hidden, hidden, hidden}));
}

TEST_F(HudTest, ScoreFactorText) {
  GameObject* o = GameObject::Create("Factor");
  engine::Text* text = o->AddComponent<engine::Text>();
  o->AddComponent<ScoreFactorUI>();
  // A factor of 1 shows no text. It comes a second time after 64, to show that it also clears a
  // text already on screen.
  for (auto [factor, shown] : {std::pair{1, ""}, {2, "x2"}, {64, "x64"}, {1, ""}}) {
    CopModeScorePolicy::OnScoreFactorChanged.Raise(factor);
    EXPECT_EQ(text->text, shown);
  }

  // Empty from game over, whatever the factor; the next round shows its factor again, even one
  // equal to the last shown.
  CopModeScorePolicy::OnScoreFactorChanged.Raise(4);
  RoundEvents::onGameOver.Raise();
  // Raised between game over and the restart, so it must not appear.
  CopModeScorePolicy::OnScoreFactorChanged.Raise(8);
  EXPECT_EQ(text->text, "");
  RoundEvents::restartRound.Raise();
  // The same 4 as before the game over. A text that is updated only when the factor differs from
  // the last one shown would stay empty here.
  CopModeScorePolicy::OnScoreFactorChanged.Raise(4);
  EXPECT_EQ(text->text, "x4");
}

TEST_F(HudTest, ProfileBarFollowsThePlayerData) {
  engine::Online::UseDatabase(std::make_shared<engine::FakeHostedDatabase>());
  GameObject* root = GameObject::Create("Profile");
  GameObject* bar = GameObject::Create("Bar", root);
  root->SetActive(false);
  // The script sits on the root and the bar is its child, so hiding the bar leaves the script
  // active and able to hear the event that brings it back.
  auto* hud = root->AddComponent<HudUI>();
  hud->m_Parent = bar;
  hud->CurrencyText = GameObject::Create("Coins", bar)->AddComponent<engine::Text>();
  hud->NicknameText = GameObject::Create("Nick", bar)->AddComponent<engine::Text>();
  root->SetActive(true);
  // No nickname has been set at this point, so the placeholder shows as soon as the root is
  // active.
  EXPECT_EQ(hud->NicknameText->text, hud->NoNicknameString);
  // The text takes the amount the event carries; nothing is credited to the player here.
  PlayerDataManager::onCurrencyChangedEvent.Raise(250);
  EXPECT_EQ(hud->CurrencyText->text, "250");
  bar->SetActive(false);
  RoundEvents::onAfterGameOverDelay.Raise();
  EXPECT_TRUE(bar->activeSelf()) << "the bar comes back with the game-over panel";
}
