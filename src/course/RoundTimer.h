#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/gfx/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class IObstacle;

// The drift course's count-down: gains time for every gate passed (more for a faster pass) and
// for a perfect sequence, loses time for a failed gate, flashes its read-out on every change
// and shows the change as a floating number. At zero it raises onTimerRunOut, once.
class RoundTimer : public engine::ComponentOf<RoundTimer> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  static inline engine::Event<> onTimerRunOut;
  static constexpr float kFlashSeconds = 0.5f;
  static constexpr float kFloatingTextHeight = 200.0f;

  void Start() override;
  void Update() override;

  void AddTime(float seconds);
  void ShowFloatingText(float seconds, engine::GameObject* parent);

  float TimerValue = 30.0f;
  int TimeAddOnSuccess = 3;
  float TimeSubOnFail = 3.0f;
  int TimeAddOnPerfect = 15;
  engine::Ref<engine::GameObject> floatingTextTemplate;
  engine::Ref<engine::Text> timerText;
  engine::Ref<engine::Image> image;
  engine::Color failColor = engine::Color::Hex(0xff3b30);
  engine::Color gainColor = engine::Color::Hex(0x34c759);

  float m_RoundTimer = 0.0f;
  bool Stop = false;
  engine::Color ogTextColor, ogImageColor;
  engine::Ref<engine::GameObject> canvas;

 private:
  void OnObjectCleared(IObstacle* obstacle, engine::GameObject* gate);
  void OnObjectFailed(IObstacle* obstacle, engine::GameObject* gate);
  void OnSequencePerfect();
  void ShowTime();
  engine::Routine RestoreColours();
};
