/*
 * Drives one audio source for music and one for effects from round events and volume changes.
 * Awake copies the stored volumes into the fields and the sources, OnEnable binds the handlers,
 * and Start launches the menu loop. The round handlers start fades as routines that run on over
 * later frames. musicVolume holds the current setting, and the fades take their target from it at
 * the moment they start.
 */
#include "services/SoundManager.h"

#include <algorithm>

#include "base/RoundEvents.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Time.h"
#include "services/SettingsManager.h"

void SoundManager::DescribeFields(engine::FieldTable& fields) {
  fields.Add("efxSource", &SoundManager::efxSource);
  fields.Add("musicSource", &SoundManager::musicSource);
  fields.Add("lowPitchRange", &SoundManager::lowPitchRange);
  fields.Add("highPitchRange", &SoundManager::highPitchRange);
  fields.Add("musicVolume", &SoundManager::musicVolume);
  fields.Add("effectsVolume", &SoundManager::effectsVolume);
  fields.Add("inMenu", &SoundManager::inMenu);
}

void SoundManager::Awake() {
  FirstWins::Awake();
  // An object that did not become `instance` leaves its sources and fields as they were.
  if (instance != this) return;
  musicVolume = SettingsManager::MusicVolume();
  effectsVolume = SettingsManager::EffectsVolume();
  if (musicSource) musicSource->volume = musicVolume;
  if (efxSource) efxSource->volume = effectsVolume;
  inMenu = true;
}

void SoundManager::OnEnable() {
  // Both ways into a round share one handler, so a replay fades the music in from silence just as
  // a first start does.
  Listen(RoundEvents::startGame, &SoundManager::StartBackgroundMusic);
  Listen(RoundEvents::restartRound, &SoundManager::StartBackgroundMusic);
  Listen(RoundEvents::onGameOver, &SoundManager::FadeOutMusic);
  Listen(RoundEvents::onGoToGarageFromGame, &SoundManager::GameController_onGoToGarageFromGame);
  Listen(SettingsManager::OnMusicVolumeChanged,
         &SoundManager::SettingsManager_OnMusicVolumeChanged);
  Listen(SettingsManager::OnEffectsVolumeChanged,
         &SoundManager::SettingsManager_OnEffectsVolumeChanged);
}

void SoundManager::Start() { StartRoutine(MenuLoop(kMenuLoopInterval)); }

void SoundManager::PlaySingle(const engine::AudioClipPtr& clip) {
  if (!efxSource) return;
  efxSource->clip = clip;
  efxSource->Play();
}

// The effects source already plays at the effects volume.
void SoundManager::PlayShot(const engine::AudioClipPtr& clip) {
  // Unlike PlaySingle, this refuses a null clip, so the source keeps the clip it had.
  if (!efxSource || !clip) return;
  efxSource->clip = clip;
  efxSource->PlayOneShot(clip);
}

void SoundManager::RandomizeSfx(const std::vector<engine::AudioClipPtr>& clips) {
  // An empty list has no index to draw; it ends here, before the pitch is touched.
  if (!efxSource || clips.empty()) return;
  const int index = m_Random.Range(0, static_cast<int>(clips.size()));
  efxSource->pitch = m_Random.Range(lowPitchRange, highPitchRange);
  efxSource->clip = clips[static_cast<size_t>(index)];
  efxSource->Play();
}

void SoundManager::StartBackgroundMusic() {
  StartRoutine(FadeIn(musicSource, 1.0f, musicVolume, 0.0f));
  inMenu = false;
}

void SoundManager::FadeOutMusic() {
  // The music is lowered, not stopped: at a musicVolume of 1.0 it settles near 0.2.
  StartRoutine(FadeOut(musicSource, 1.0f, musicVolume / 5.0f, 0.0f));
}

void SoundManager::StopBackgroundMusic() {
  if (musicSource) musicSource->Stop();
}

void SoundManager::GameController_onGoToGarageFromGame() {
  inMenu = true;
  StopBackgroundMusic();
  StartRoutine(FadeIn(musicSource, 1.0f, musicVolume, 0.0f));
}

void SoundManager::SettingsManager_OnMusicVolumeChanged(float v) {
  if (musicSource) musicSource->volume = v;
  // The field is kept beside the source because fades started later read it.
  musicVolume = v;
}

void SoundManager::SettingsManager_OnEffectsVolumeChanged(float v) {
  if (efxSource) efxSource->volume = v;
  effectsVolume = v;
}

// Restarts the music every `interval` seconds while in the menus; runs once per process.
engine::Routine SoundManager::MenuLoop(float interval) {
  float timer = 0.0f;
  if (musicSource) musicSource->Play();
  if (!inMenu) {
    co_await engine::NextFrame();
    co_return;
  }
  while (true) {
    co_await engine::NextFrame();
    // The frame that brings the timer up to the interval only adds its time; the restart comes on
    // the frame after.
    if (timer < interval) {
      timer += engine::Time::deltaTime;
      continue;
    }
    timer = 0.0f;
    if (musicSource) musicSource->Play();
    if (!inMenu) {
      co_await engine::NextFrame();
      co_return;
    }
  }
}

engine::Routine SoundManager::FadeIn(engine::Ref<engine::AudioSource> source, float fadeTime,
                                     float target, float delay) {
  co_await engine::WaitForSeconds(delay);
  if (!source) co_return;
  source->Play();
  source->volume = 0.0f;
  // The source may go away between two frames, so it is tested again after each wait.
  while (source && source->volume < target) {
    // The step is a share of full volume, not of the target: with a fadeTime of 1, a target of 0.5
    // is reached in about half a second.
    source->volume = std::min(1.0f, source->volume + engine::Time::deltaTime / fadeTime);
    co_await engine::NextFrame();
  }
}

engine::Routine SoundManager::FadeOut(engine::Ref<engine::AudioSource> source, float fadeTime,
                                      float target, float delay) {
  co_await engine::WaitForSeconds(delay);
  if (!source) co_return;
  const float start = source->volume;
  while (source && source->volume > target) {
    // The step is a share of the starting volume: from 0.5 down to 0.1 with a fadeTime of 1 takes
    // about 0.8 seconds.
    source->volume -= start * (engine::Time::deltaTime / fadeTime);
    co_await engine::NextFrame();
  }
}
