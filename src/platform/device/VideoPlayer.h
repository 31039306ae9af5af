#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/ui/ActionList.h"

namespace engine {

// Plays a video on its object. There are no video files: the desktop view draws a short
// generated intro (the `title` over flashing light bars) while it plays. Playback runs on real
// time at `playbackSpeed`; a tap skips to the end. Reaching the end reports to
// `loopPointReached` once per play.
class VideoPlayer : public ComponentOf<VideoPlayer> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  std::string title = "SIRENS";
  float length = 3.0f;  // seconds
  float playbackSpeed = 1.0f;
  bool playOnAwake = true;
  bool skipOnTap = true;
  ActionList<VideoPlayer&> loopPointReached;

  void Play();
  void Stop() { m_playing = false; }
  // Jumps to the end (as a tap does).
  void Skip();
  bool isPlaying() const { return m_playing; }
  float time() const { return m_time; }
  // 0 to 1 through the video.
  float progress() const { return length > 0 ? m_time / length : 1.0f; }

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  void ReachEnd();

  float m_time = 0.0f;
  bool m_playing = false;
  bool m_touchedLastFrame = false;
};

}  // namespace engine
