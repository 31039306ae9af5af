#pragma once

#include "base/Accessors.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

// The panel between the stages of the package hunt: score, currency and two choices.
class PopupStage : public base::ScenePanel<PopupStage> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  static constexpr std::string_view kTypeName = "PopupStage";
  static PopupStage* instance() { return Instance(); }

  void Choice(int score, int totalCurrency, engine::Delegate<> eventA, engine::Delegate<> eventB);

  engine::Ref<engine::Text> scoreText;
  engine::Ref<engine::Text> totalCurrencyText;
  engine::Ref<engine::Button> button1;
  engine::Ref<engine::Button> button2;
  engine::Ref<engine::GameObject> popupStagePanelObject;
};
