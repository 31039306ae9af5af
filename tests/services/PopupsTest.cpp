/*
 * Checks the game-over panel, the currency message and the modal dialog without a loaded scene.
 * The tests build a small object tree, hand its widgets to the component under test, call its
 * methods directly and read the result back from texts, active flags and click counters. No frames
 * are run, so the effects must be visible as soon as a call returns.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "services/GenericMessageUI.h"
#include "services/ModalDialogUI.h"
#include "services/PopupPanel.h"

using engine::GameObject;

class PopupsTest : public EngineTest {
 protected:
  // Puts the component on an object of its own under the parent, so that one widget can be hidden
  // without touching its siblings.
  template <typename T>
  engine::Ref<T> Widget(const char* name, GameObject* parent) {
    return GameObject::Create(name, parent)->AddComponent<T>();
  }
};

TEST_F(PopupsTest, GameOverPanelBindsTheLastActionsAndShowsTheDoubledRewardUntilHidden) {
  GameObject* root = GameObject::Create("Panel");
  PopupPanel* panel = root->AddComponent<PopupPanel>();
  panel->popupPanelObject = GameObject::Create("Body", root);
  panel->scoreText = Widget<engine::Text>("Score", root);
  panel->coinsGatheredText = Widget<engine::Text>("Coins", root);
  panel->gemsGatheredText = Widget<engine::Text>("Gems", root);
  panel->replayBtn = Widget<engine::Button>("Replay", root);
  panel->goToGarageBtn = Widget<engine::Button>("Menu", root);
  panel->AbleState = GameObject::Create("Able", root);
  panel->UnableState = GameObject::Create("Unable", root);
  panel->popupPanelObject->SetActive(false);
  // Separate counters for the two replay actions show which call's action a click runs.
  int first = 0, second = 0, menu = 0;

  panel->Choice(
      1, 2, 3, [&] { ++first; }, [&] { ++menu; });
  // The second call must replace the actions of the first. If they piled up, the clicks below
  // would leave first at 1 and menu at 2.
  panel->Choice(
      120, 40, 1, [&] { ++second; }, [&] { ++menu; });
  panel->replayBtn->Click();
  panel->goToGarageBtn->Click();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(menu, 1);
  EXPECT_TRUE(panel->popupPanelObject->activeSelf());
  EXPECT_EQ(panel->scoreText->text, "120");
  EXPECT_EQ(panel->coinsGatheredText->text, "40");

  // An ad that was not watched to the end changes nothing: the coins stay at 40 and the offer
  // stays open.
  panel->AdManager_OnWatchedAd(false);
  EXPECT_EQ(panel->coinsGatheredText->text, "40");
  EXPECT_TRUE(panel->AbleState->activeSelf());
  // A watched ad doubles both rewards, coins from 40 to 80 and gems from 1 to 2, and swaps the
  // open offer for the used one.
  panel->AdManager_OnWatchedAd(true);
  EXPECT_EQ(panel->coinsGatheredText->text, "80");
  EXPECT_EQ(panel->gemsGatheredText->text, "2");
  EXPECT_EQ(panel->coinsGatheredText->color, panel->doubleRewardAppliedTextColor);
  EXPECT_FALSE(panel->AbleState->activeSelf());
  EXPECT_TRUE(panel->UnableState->activeSelf());

  // Hiding also undoes the ad's traces, the offer state and the text colour, so the next game over
  // starts with a new offer.
  panel->HidePanel();
  EXPECT_FALSE(panel->popupPanelObject->activeSelf());
  EXPECT_TRUE(panel->AbleState->activeSelf());
  EXPECT_FALSE(panel->UnableState->activeSelf());
  EXPECT_EQ(panel->coinsGatheredText->color, engine::Color::White());
}

TEST_F(PopupsTest, MissingPanelsAreLoggedAndYieldNothing) {
  engine::LogCapture log;
  // This engine holds no panel, so the lookup has to return null and log an error that names the
  // missing type.
  EXPECT_EQ(PopupPanel::instance(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "PopupPanel"));
}

TEST_F(PopupsTest, CurrencyMessagesShowTheGemOrTheCoin) {
  GameObject* root = GameObject::Create("Messages");
  GenericMessageUI* messages = root->AddComponent<GenericMessageUI>();
  messages->currencyMessageText = Widget<engine::Text>("Text", root);
  messages->txtImgIcon = Widget<engine::Image>("Icon", root);
  messages->txtImgAnimator = Widget<engine::Animator>("Anim", root);
  messages->ShowTextImgObj("+10", true);
  EXPECT_EQ(messages->txtImgIcon->sprite, messages->premiumIcon);
  messages->ShowTextImgObj("+10", false);
  EXPECT_EQ(messages->txtImgIcon->sprite, messages->coinIcon);
  EXPECT_EQ(messages->currencyMessageText->text, "+10");
  // The animation is started once per message, also when the text is the same as before.
  EXPECT_EQ(messages->txtImgAnimator->PlayCount("Show"), 2);
}

TEST_F(PopupsTest, SingleButtonDialogHidesCancelAndComesToTheFront) {
  GameObject* canvas = GameObject::Create("Canvas");
  GameObject* dialogObject = GameObject::Create("Dialog", canvas);
  // Created after the dialog, so the dialog begins as child 0 and has to move to index 1 to be
  // drawn last.
  GameObject::Create("Other", canvas);
  ModalDialogUI* dialog = dialogObject->AddComponent<ModalDialogUI>();
  dialog->modalDialogObject = dialogObject;
  dialog->dialogText = Widget<engine::Text>("Text", dialogObject);
  dialog->confirmBtn = Widget<engine::Button>("Ok", dialogObject);
  dialog->cancelBtn = Widget<engine::Button>("Cancel", dialogObject);
  dialogObject->SetActive(false);
  int confirmed = 0;

  // The dialog's object is inactive at this point, so Instance has to find the component on a
  // hidden object.
  ModalDialogUI::Instance()->SetDialogSingle(
      {"Invalid nickname", [&] { ++confirmed; }, {}, "", ""});
  EXPECT_EQ(canvas->GetChild(1), dialogObject) << "drawn over its siblings";
  EXPECT_TRUE(dialogObject->activeSelf());
  EXPECT_FALSE(dialog->cancelBtn->gameObject().activeSelf());
  EXPECT_EQ(dialog->dialogText->text, "Invalid nickname");
  dialog->confirmBtn->Click();
  EXPECT_EQ(confirmed, 1);
}
