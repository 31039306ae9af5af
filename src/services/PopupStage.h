#pragma once

#include "flow/Accessors.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

// The panel between the stages of the package hunt: score, currency and two choices.
class PopupStage : public flow::ScenePanel<PopupStage> {
 public:
  static constexpr std::string_view kTypeName = "PopupStage";
  static PopupStage* instance() { return Instance(); }

  void Choice(int score, int totalCurrency, engine::Delegate<> eventA, engine::Delegate<> eventB);
  void RemapReferences(const engine::RefRemap& remap) override;

  engine::Ref<engine::Text> scoreText;
  engine::Ref<engine::Text> totalCurrencyText;
  engine::Ref<engine::Button> button1;
  engine::Ref<engine::Button> button2;
  engine::Ref<engine::GameObject> popupStagePanelObject;
};
