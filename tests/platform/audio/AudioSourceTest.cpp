/*
 * Plays generated clips through a source for a counted number of frames and compares its position
 * with the seconds of clip that should have passed. The main clip follows Play and Stop, while
 * one-shots sit in their own list but also count towards isPlaying.
 */
#include <memory>

#include "EngineFixture.h"
#include "platform/audio/AudioSource.h"

using namespace engine;

namespace {

// The count is seconds times 1000 samples per second, so 0.25 s gives 250 samples.
AudioClipPtr Clip(float seconds) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = "beep";
  clip->sampleRate = 1000;
  clip->samples.assign(static_cast<size_t>(seconds * 1000), 0.5f);
  return clip;
}

class AudioSourceTest : public EngineTest {};

}  // namespace

TEST_F(AudioSourceTest, PlaybackFollowsPitchAndEndsOrLoops) {
  auto* source = GameObject::Create("Music")->AddComponent<AudioSource>();
  source->clip = Clip(1.0f);
  source->pitch = 2.0f;
  source->Play();
  // 15 frames at 1/60 s are 0.25 s, or 0.5 s of clip at pitch 2; 31 frames reach 1.033 s, past the
  // end.
  Frames(15);
  EXPECT_NEAR(source->time(), 0.5, 1e-3);
  Frames(16);
  EXPECT_FALSE(source->isPlaying());

  source->loop = true;
  source->Play();
  Frames(36);  // 1.2 s of clip at double speed
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.2, 1e-3);
}

TEST_F(AudioSourceTest, PlaysOnWhileTheGameIsPausedAndStopEndsEverything) {
  auto* source = GameObject::Create("Effects")->AddComponent<AudioSource>();
  source->clip = Clip(2.0f);
  source->Play();
  Time::timeScale = 0.0f;
  Frames(30);
  EXPECT_NEAR(source->time(), 0.5, 1e-3);
  Time::timeScale = 1.0f;

  source->PlayOneShot(Clip(0.25f), 0.5f);
  source->PlayOneShot(nullptr);  // nothing to play
  EXPECT_EQ(source->oneShots().size(), 1u);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(source->oneShots().empty());
}

TEST_F(AudioSourceTest, OneShotPlaysOnceWithoutAClip) {
  auto* source = GameObject::Create("Coins")->AddComponent<AudioSource>();
  source->Play();  // no clip: nothing starts
  EXPECT_FALSE(source->isPlaying());
  source->PlayOneShot(Clip(0.25f));
  Frames(10);
  EXPECT_TRUE(source->isPlaying());
  // 16 frames make 0.267 s, just past the 0.25 s clip.
  Frames(6);
  EXPECT_FALSE(source->isPlaying());
}
