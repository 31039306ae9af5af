/*
 * Checks the music's fades, its menu loop and the mute button by raising round events and counting
 * frames. The fixture wires a sound manager to a silent looping clip, and time passes only through
 * Frames at 60 frames a second, so durations are frame counts divided by 60. Round events and
 * volume changes reach the manager through its bindings, and the tests read the outcome from the
 * audio sources.
 */
#include "services/SoundManager.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "base/RoundEvents.h"
#include "flow/GameController.h"
#include "services/MuteSoundUI.h"
#include "services/SettingsManager.h"

using engine::GameObject;

class SoundManagerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameObject* o = GameObject::Create("SoundManager");
    // Kept inactive until both sources are assigned, so the manager does not start without them.
    o->SetActive(false);
    music = GameObject::Create("Music", o)->AddComponent<engine::AudioSource>();
    auto loop = std::make_shared<engine::AudioClip>();
    loop->samples.assign(44100 * 2, 0.0f);
    music->clip = loop;
    music->loop = true;
    effects = GameObject::Create("Effects", o)->AddComponent<engine::AudioSource>();
    sound = o->AddComponent<SoundManager>();
    sound->musicSource = music;
    sound->efxSource = effects;
    o->SetActive(true);
    Frames(2);
  }
  // Frames until the music volume stops changing; returns their number.
  int SettleMusic() {
    // The start value of -1 differs from a real volume, so at least one frame runs. The last frame
    // only finds that nothing changed and is not counted: 48 changing frames take 49 passes and
    // return 48. The limit of 600 ends a fade that never settles.
    int frames = 0;
    float last = -1;
    while (music->volume != last && frames < 600) {
      last = music->volume;
      Frames(1);
      ++frames;
    }
    return frames - 1;
  }

  SoundManager* sound = nullptr;
  engine::AudioSource* music = nullptr;
  engine::AudioSource* effects = nullptr;
};

TEST_F(SoundManagerTest, GameOverFadesToAFifthAndARestartFadesBackIn) {
  music->volume = 1;
  RoundEvents::onGameOver.Raise();
  const int down = SettleMusic();
  EXPECT_NEAR(music->volume, 0.2f, 0.02f);
  // Falling from 1 to 0.2 should take 0.8 seconds, about 48 frames, with a tolerance of 3 frames.
  EXPECT_NEAR(down / 60.0f, 0.8f, 0.05f);
  EXPECT_TRUE(music->isPlaying()) << "the music keeps playing at the end of a fade out";

  RoundEvents::restartRound.Raise();
  Frames(2);
  EXPECT_LT(music->volume, 0.1f) << "a fade in starts from 0";
  // Adds the two frames already run since the restart, so the whole fade from 0 to 1 comes to
  // about 60 frames.
  const int up = SettleMusic() + 2;
  EXPECT_FLOAT_EQ(music->volume, 1.0f);
  EXPECT_NEAR(up / 60.0f, 1.0f, 0.05f);
  EXPECT_FALSE(sound->inMenu);
}

TEST_F(SoundManagerTest, WithTheMusicMutedItPlaysSilently) {
  // Calls the handler directly, so the manager learns of the mute without the settings being
  // changed.
  sound->SettingsManager_OnMusicVolumeChanged(0);
  RoundEvents::startGame.Raise();
  Frames(30);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(music->volume, 0.0f);
}

TEST_F(SoundManagerTest, RandomizedEffectsPickAClipAndAPitchInRange) {
  auto clip = std::make_shared<engine::AudioClip>();
  for (int i = 0; i < 20; ++i) {
    // With one clip in the list the choice is certain; only the pitch varies, and the fixture's
    // fixed seed repeats the same draws on each run.
    sound->RandomizeSfx({clip});
    EXPECT_EQ(effects->clip, clip);
    EXPECT_GE(effects->pitch, 0.95f);
    EXPECT_LE(effects->pitch, 1.05f);
  }
}

TEST_F(SoundManagerTest, TheMenuLoopRestartsTheMusicUntilARoundStarts) {
  const uint64_t first = music->playId();
  // 245 frames are just over 4 seconds, enough for one restart but not for a second.
  Frames(4 * 60 + 5);
  EXPECT_EQ(music->playId(), first + 1) << "restarted after the interval";
  RoundEvents::startGame.Raise();
  // Gives the menu loop ten seconds to run out and the round's music time to start; the id read
  // after that must then hold still.
  Frames(10 * 60);
  const uint64_t afterRound = music->playId();
  Frames(10 * 60);
  EXPECT_EQ(music->playId(), afterRound) << "the loop has ended";
}

TEST_F(SoundManagerTest, TheMuteButtonUnmutesAGameStartedMuted) {
  // Muted before the button becomes active, because the button takes its first state from the
  // settings at that moment.
  SettingsManager::SetMute(true);
  GameObject* button = GameObject::Create("Mute");
  button->SetActive(false);
  auto* mute = button->AddComponent<MuteSoundUI>();
  mute->MutedIcon = GameObject::Create("Muted", button);
  mute->SoundOnIcon = GameObject::Create("On", button);
  button->SetActive(true);
  // The field is true while the sound is muted, in step with the muted icon.
  EXPECT_TRUE(mute->m_SoundOnToggle);
  EXPECT_TRUE(mute->MutedIcon->activeSelf());
  mute->ToogleMute();
  EXPECT_EQ(SettingsManager::MusicVolume(), 1.0f);
  EXPECT_EQ(SettingsManager::EffectsVolume(), 1.0f);
  EXPECT_FALSE(mute->MutedIcon->activeSelf());
  EXPECT_TRUE(mute->SoundOnIcon->activeSelf());
  EXPECT_EQ(music->volume, 1.0f) << "the manager hears the new volume";
}
