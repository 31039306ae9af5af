#pragma once

#include "base/Accessors.h"
#include "platform/gfx/Color.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

// The game-over panel: the round's score and gathered currency, replay and main-menu buttons,
// and the double-reward offer.
class PopupPanel : public base::ScenePanel<PopupPanel> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  static constexpr std::string_view kTypeName = "PopupPanel";
  static PopupPanel* instance() { return Instance(); }

  void Choice(int score, int coins, int gems, engine::Delegate<> replayEvent,
              engine::Delegate<> goToGarageEvent);
  void HidePanel();
  void Reset();
  // The rewarded video's outcome: a watched one shows the doubled amounts and the used look.
  void AdManager_OnWatchedAd(bool success);

  engine::Ref<engine::Text> scoreText;
  engine::Ref<engine::Text> coinsGatheredText;
  engine::Ref<engine::Text> gemsGatheredText;
  engine::Ref<engine::Button> replayBtn;
  engine::Ref<engine::Button> goToGarageBtn;
  engine::Ref<engine::GameObject> popupPanelObject;
  engine::Color doubleRewardAppliedTextColor = engine::Color::Yellow();
  engine::Ref<engine::GameObject> AbleState;
  engine::Ref<engine::GameObject> UnableState;

  int coinsGathered = 0;
  int gemsGathered = 0;
};
