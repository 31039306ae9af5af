#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/TemporaryProfile.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace app {

// Which way of playing the runner's rounds take: the police chase or the drift course.
enum class Mode { Chase, Course };

// What one headless round came to.
struct RoundResult {
  Mode mode = Mode::Chase;
  int index = 0;
  double seconds = 0.0;  // game time from the play control to the wreck
  int score = 0;
  int nearMisses = 0;
  int copsDestroyed = 0;
  int coins = 0;
  int gems = 0;
  int gatesPassed = 0;  // the drift course
  int gatesFailed = 0;
  int perfectSequences = 0;
  int abilitiesFired = 0;
  bool interrupted = false;  // Ctrl-C came before the round ended: it does not count
};

std::string FormatRound(const RoundResult& r);
std::string FormatSummary(const std::vector<RoundResult>& rounds);

// Plays rounds of the game scene through the real game flow (play control, round, game over,
// replay control) at a fixed frame time, with a bot driving.
class HeadlessRunner {
 public:
  static constexpr float kFrameTime = 1.0f / 60.0f;
  // Rounds that last longer are ended by the runner (unless `SetRoundTimeLimit` says otherwise).
  static constexpr double kMaxRoundSeconds = 600.0;

  // `cops` >= 0 holds the police count at that many. Unless `ownFolders` is false (the caller
  // chose the folders), settings and saves go to a temporary profile, so that bot rounds never
  // touch a player's saves and every run starts as a new player.
  HeadlessRunner(uint64_t seed, const std::string& bot, int cops, bool ownFolders = true,
                 Mode mode = Mode::Chase);
  ~HeadlessRunner();

  RoundResult PlayRound();
  void SetRoundTimeLimit(double seconds) { m_roundTimeLimit = seconds; }
  // Presses the play (first round) or replay control and returns at once.
  void StartRound();
  // A hash of the scene's state (object names and poses, score), for determinism checks.
  uint64_t StateHash() const;
  engine::Engine& engine() { return *m_engine; }
  // `profile coins=<n> gems=<n> highscore=<n> nickname="<text>"` of the loaded save data.
  const std::string& profileLine() const { return m_profileLine; }
  // One frame at the fixed frame time.
  void Frame() { m_engine->Frame(kFrameTime); }
  // The program ends: the game stores what it keeps (the application's quit).
  void Quit();

 private:
  bool WaitFor(bool (*condition)(), double maxSeconds);
  void WaitForTheLastRound();
  void LoadData();
  void PressPlayOrReplay();

  Mode m_mode = Mode::Chase;
  double m_roundTimeLimit = kMaxRoundSeconds;
  std::unique_ptr<TemporaryProfile> m_profile;  // outlives the engine that writes into it
  std::unique_ptr<engine::InputSource> m_bot;   // outlives the engine that reads it
  std::unique_ptr<engine::Engine> m_engine;
  int m_rounds = 0;
  std::string m_profileLine = "profile unavailable";
};

// Runs `rounds` rounds and prints a line for each and a summary; returns the exit code. Ctrl-C
// ends the run early with the summary of the rounds played (exit code 130).
int RunHeadlessRounds(int rounds, uint64_t seed, const std::string& bot, int cops, bool ownFolders,
                      Mode mode = Mode::Chase);

}  // namespace app
