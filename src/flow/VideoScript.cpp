/*
 * Passes the video player's end event on as the static OnVideoFinished, so listeners need no
 * reference to the player. Awake must find the player before OnEnable can listen to it.
 */
#include "flow/VideoScript.h"
#include "platform/core/FieldTable.h"

void VideoScript::DescribeFields(engine::FieldTable& fields) {
  fields.Add("videoPlayer", &VideoScript::videoPlayer);
}

void VideoScript::Awake() { videoPlayer = GetComponent<engine::VideoPlayer>(); }

void VideoScript::OnEnable() {
  if (engine::VideoPlayer* player = videoPlayer.Get())
    Listen(player->loopPointReached, &VideoScript::EndReached);
}

void VideoScript::EndReached(engine::VideoPlayer& player) {
  player.playbackSpeed = player.playbackSpeed / 10.0f;
  OnVideoFinished.Raise();
}
