#pragma once

#include <vector>

#include "base/Accessors.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"

// Plays the music and the sound effects through two sources and follows the game's phases: the
// menu loop, a fade-in at the start of a round, a fade to a fifth at game over.
class SoundManager : public base::FirstWins<SoundManager> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  static constexpr float kMenuLoopInterval = 4.0f;

  void Awake() override;
  void OnEnable() override;
  void Start() override;

  void PlaySingle(const engine::AudioClipPtr& clip);
  void PlayShot(const engine::AudioClipPtr& clip);
  void RandomizeSfx(const std::vector<engine::AudioClipPtr>& clips);
  void StartBackgroundMusic();
  void FadeOutMusic();
  void StopBackgroundMusic();
  void GameController_onGoToGarageFromGame();
  void SettingsManager_OnMusicVolumeChanged(float v);
  void SettingsManager_OnEffectsVolumeChanged(float v);

  engine::Ref<engine::AudioSource> efxSource;
  engine::Ref<engine::AudioSource> musicSource;
  float lowPitchRange = 0.95f;
  float highPitchRange = 1.05f;
  float musicVolume = 1.0f;
  float effectsVolume = 1.0f;
  bool inMenu = true;

 private:
  engine::Routine MenuLoop(float interval);
  engine::Routine FadeIn(engine::Ref<engine::AudioSource> source, float fadeTime, float target,
                         float delay);
  engine::Routine FadeOut(engine::Ref<engine::AudioSource> source, float fadeTime, float target,
                          float delay);

  engine::Random m_Random{0x50a0d};
};
