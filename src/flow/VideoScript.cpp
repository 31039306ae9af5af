#include "flow/VideoScript.h"

void VideoScript::Awake() { videoPlayer = GetComponent<engine::VideoPlayer>(); }

void VideoScript::OnEnable() {
  if (engine::VideoPlayer* player = videoPlayer.Get())
    Listen(player->loopPointReached, &VideoScript::EndReached);
}

void VideoScript::EndReached(engine::VideoPlayer& player) {
  player.playbackSpeed = player.playbackSpeed / 10.0f;
  OnVideoFinished.Raise();
}
