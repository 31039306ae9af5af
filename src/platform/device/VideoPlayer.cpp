/*
 * Runs a playback clock rather than decoding video. Enabling lists the player in VideoWorld, Play
 * restarts the clock, and Update advances it until time or a tap leads to ReachEnd.
 */
#include "platform/device/VideoPlayer.h"

#include "platform/core/FieldTable.h"
#include "platform/core/Time.h"
#include "platform/device/VideoWorld.h"
#include "platform/input/Input.h"

namespace engine {

void VideoPlayer::DescribeFields(engine::FieldTable& fields) {
  fields.Add("title", &VideoPlayer::title);
  fields.Add("length", &VideoPlayer::length);
  fields.Add("playbackSpeed", &VideoPlayer::playbackSpeed);
  fields.Add("playOnAwake", &VideoPlayer::playOnAwake);
  fields.Add("skipOnTap", &VideoPlayer::skipOnTap);
}

void VideoPlayer::OnEnable() { VideoWorld::Current().Add(*this); }

void VideoPlayer::OnDisable() { VideoWorld::Current().Remove(*this); }

void VideoPlayer::Start() {
  if (playOnAwake) Play();
}

void VideoPlayer::Play() {
  m_time = 0.0f;
  m_playing = true;
}

void VideoPlayer::Skip() {
  if (m_playing) ReachEnd();
}

void VideoPlayer::Update() {
  const bool touched = Input::touchCount() > 0 || Input::GetKeyDown(Key::Space) ||
                       Input::GetKeyDown(Key::Enter) || Input::GetKeyDown(Key::Escape);
  const bool tapped = touched && !m_touchedLastFrame;
  // Updated even while stopped, so a finger already down when playback starts does not count as a
  // tap.
  m_touchedLastFrame = Input::touchCount() > 0;
  if (!m_playing) return;
  if (skipOnTap && tapped) {
    ReachEnd();
    return;
  }
  // At speed 2, a length of 3 ends after 1.5 real seconds.
  m_time += Time::unscaledDeltaTime * playbackSpeed;
  if (m_time >= length) ReachEnd();
}

void VideoPlayer::ReachEnd() {
  m_time = length;
  // Cleared before the listeners run, so one of them may call Play to start again.
  m_playing = false;
  loopPointReached.Invoke(*this);
}

}  // namespace engine
