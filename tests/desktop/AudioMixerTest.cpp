// The mixer on SDL's dummy sound card (see tests/CMakeLists.txt).
#include "platform/desktop/AudioMixer.h"

#include <gtest/gtest.h>

#include <memory>

#include "EngineFixture.h"
#include "platform/audio/AudioSource.h"

namespace {

// Every call builds a new clip, so no two sources here share one.
engine::AudioClipPtr Clip() {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->sampleRate = 1000;
  clip->samples.assign(1000, 0.5f);
  return clip;
}

class AudioMixerTest : public EngineTest {};

// What plays is what the enabled sources of active objects play, however they come and go.
TEST_F(AudioMixerTest, VoicesFollowTheSourcesThatPlay) {
  engine::desktop::AudioMixer mixer;
  ASSERT_TRUE(mixer.Open());
  mixer.Sync(engine());
  EXPECT_EQ(mixer.voiceCount(), 0u) << "a scene that never played";

  auto* engineSound = engine::GameObject::Create("Car")->AddComponent<engine::AudioSource>();
  engineSound->clip = Clip();
  engineSound->loop = true;
  engineSound->Play();
  auto* crash = engine::GameObject::Create("Crash")->AddComponent<engine::AudioSource>();
  crash->PlayOneShot(Clip());
  crash->PlayOneShot(Clip(), 0.5f);
  auto* muted = engine::GameObject::Create("Muted")->AddComponent<engine::AudioSource>();
  muted->mute = true;
  muted->PlayOneShot(Clip());
  mixer.Sync(engine());
  // The loop counts one and the two one-shots on the same source count one each; the muted source
  // adds none.
  EXPECT_EQ(mixer.voiceCount(), 3u);

  crash->gameObject().SetActive(false);
  mixer.Sync(engine());
  // Deactivating the object drops both of its one-shots, leaving the loop.
  EXPECT_EQ(mixer.voiceCount(), 1u);

  engine::Destroy(&engineSound->gameObject());
  // The last count expects the loop's object gone, so a frame runs between Destroy and the next
  // Sync.
  Frames(1);
  crash->gameObject().SetActive(true);
  crash->PlayOneShot(Clip());
  mixer.Sync(engine());
  // This is the new one-shot alone: the two dropped earlier do not come back on reactivation.
  EXPECT_EQ(mixer.voiceCount(), 1u);
}

}  // namespace
