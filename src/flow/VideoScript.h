#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/device/VideoPlayer.h"

// Reports the end of the intro video played by the video player on its own object.
class VideoScript : public engine::ComponentOf<VideoScript> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  static inline engine::Event<> OnVideoFinished;

  engine::Ref<engine::VideoPlayer> videoPlayer;  // found on the same object when created

  void Awake() override;
  void OnEnable() override;

 private:
  void EndReached(engine::VideoPlayer& player);
};
