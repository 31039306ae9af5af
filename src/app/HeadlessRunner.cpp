/*
 * Runs the game without a window by stepping the engine in fixed frames and pressing the same
 * buttons a player would. The constructor sets up the profile, seed, engine, bot and save data, in
 * that order, before it loads the main scene. PlayRound then waits for the previous round to clear
 * away, attaches fresh counters to the game's events, presses play or replay and steps frames
 * until the round ends. RunHeadlessRounds repeats this, prints the results and announces the quit.
 * An interrupt request is checked in each of the waiting loops.
 */
#include "app/HeadlessRunner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include <fmt/format.h>

#include "abilities/SpecialAbility.h"
#include "app/Interrupt.h"
#include "base/Tags.h"
#include "bots/Bots.h"
#include "bots/CourseBot.h"
#include "car/Health.h"
#include "content/Scenes.h"
#include "content/TestMainScene.h"
#include "course/IObstacle.h"
#include "course/ObjectManager.h"
#include "data/DataManager.h"
#include "data/SaveViewer.h"
#include "flow/GameController.h"
#include "flow/GameModeChoice.h"
#include "pickups/CoinScript.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/device/Application.h"
#include "platform/ui/Button.h"
#include "round/CopCarScript.h"
#include "round/PoliceHold.h"
#include "round/RoundData.h"
#include "round/RoundManager.h"
#include "scoring/ScoreManager.h"
#include "services/PopupPanel.h"

namespace app {

namespace {
// Counts what happens in a round from the events that announce it.
struct RoundCounters {
  int nearMisses = 0;
  int copsDestroyed = 0;
  int gatesPassed = 0;
  int gatesFailed = 0;
  int perfectSequences = 0;
  int abilitiesFired = 0;
  bool dead = false;
  void NearMiss() { ++nearMisses; }
  void AbilityFired(SpecialAbilityItem*) { ++abilitiesFired; }
  void CopDestroyed(engine::GameObject*) { ++copsDestroyed; }
  void Death() { dead = true; }
  void GatePassed(IObstacle*, engine::GameObject*) { ++gatesPassed; }
  void GateFailed(IObstacle*, engine::GameObject*) { ++gatesFailed; }
  void PerfectSequence() { ++perfectSequences; }

  engine::ScopedBindings bindings;

  // The bindings are made with this object's address, so the counters must stay where they were
  // built; a copy would not receive the events.
  RoundCounters() {
    bindings.Add(CopCarScript::onPlayerNearMiss, this, &RoundCounters::NearMiss);
    bindings.Add(CopCarScript::onCopDestroyed, this, &RoundCounters::CopDestroyed);
    bindings.Add(Health::onPlayerDeath, this, &RoundCounters::Death);
    bindings.Add(ObjectManager::onObjectCleared, this, &RoundCounters::GatePassed);
    bindings.Add(ObjectManager::onObjectFailed, this, &RoundCounters::GateFailed);
    bindings.Add(ObjectManager::onSequencePerfect, this, &RoundCounters::PerfectSequence);
    bindings.Add(SpecialAbility::onConsumedAbility, this, &RoundCounters::AbilityFired);
  }
};

bool GameIsOver() { return GameController::instance && GameController::instance->IsGameOver(); }
bool CarPresent() { return engine::Engine::Current().FindWithTag(Tags::PLAYER_TAG) != nullptr; }
bool PanelShown() {
  const PopupPanel* panel = PopupPanel::instance();
  return panel && panel->popupPanelObject && panel->popupPanelObject->activeSelf();
}
bool PanelShownAndWreckGone() { return PanelShown() && !CarPresent(); }

// A round that reaches the time limit ends the way every round ends, with the car wrecked:
// a car left driving would still be there, and in the way, when the next round starts.
void WreckPlayersCar() {
  engine::GameObject* car = engine::Engine::Current().FindWithTag(Tags::PLAYER_TAG);
  // Damage equal to the health that is left, so a car at 35 takes 35 and its maximum does not
  // matter.
  if (Health* health = car ? car->GetComponent<Health>() : nullptr)
    health->ApplyDamage(health->health);
}

engine::Button* FindButton(const char* name) {
  engine::GameObject* o = engine::Engine::Current().Find(name);
  return o ? o->GetComponent<engine::Button>() : nullptr;
}

void Mix(uint64_t& h, const void* data, size_t n) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  // Each byte is xored in before the multiplication, which makes the result depend on byte order.
  // Unsigned overflow wraps by definition, and h carries over, so successive calls extend one
  // hash.
  for (size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
}
}  // namespace

std::string FormatRound(const RoundResult& r) {
  if (r.mode == Mode::Course)
    return fmt::format(
        "round={} seconds={:.2f} score={} gates_passed={} gates_failed={} perfect_sequences={} "
        "coins={}",
        r.index, r.seconds, r.score, r.gatesPassed, r.gatesFailed, r.perfectSequences, r.coins);
  return fmt::format(
      "round={} seconds={:.2f} score={} near_misses={} cops_destroyed={} coins={} "
      "gems={} abilities={}",
      r.index, r.seconds, r.score, r.nearMisses, r.copsDestroyed, r.coins, r.gems,
      r.abilitiesFired);
}

std::string FormatSummary(const std::vector<RoundResult>& rounds) {
  // The code below needs at least one round: it divides by the count and reads the first and last
  // elements.
  if (rounds.empty()) return "rounds=0";
  std::vector<double> seconds;
  double score = 0, nearMisses = 0, cops = 0, gates = 0, abilities = 0;
  for (const RoundResult& r : rounds) {
    seconds.push_back(r.seconds);
    score += r.score;
    nearMisses += r.nearMisses;
    cops += r.copsDestroyed;
    gates += r.gatesPassed;
    abilities += r.abilitiesFired;
  }
  std::sort(seconds.begin(), seconds.end());
  const size_t n = seconds.size();
  // An odd count takes the middle value and an even one the mean of the middle two: 10, 20, 40, 60
  // gives 30. This needs the sort above, as do the minimum and maximum taken from the ends.
  const double median = n % 2 ? seconds[n / 2] : 0.5 * (seconds[n / 2 - 1] + seconds[n / 2]);
  // The first round's mode stands for the whole list, since a runner keeps one mode for its
  // lifetime.
  if (rounds.front().mode == Mode::Course)
    return fmt::format(
        "summary rounds={} median_seconds={:.2f} min_seconds={:.2f} max_seconds={:.2f} "
        "mean_score={:.1f} mean_gates_passed={:.2f}",
        n, median, seconds.front(), seconds.back(), score / n, gates / n);
  return fmt::format(
      "summary rounds={} median_seconds={:.2f} min_seconds={:.2f} max_seconds={:.2f} "
      "mean_score={:.1f} mean_near_misses={:.2f} mean_cops_destroyed={:.2f} "
      "mean_abilities={:.2f}",
      n, median, seconds.front(), seconds.back(), score / n, nearMisses / n, cops / n,
      abilities / n);
}

HeadlessRunner::HeadlessRunner(uint64_t seed, const std::string& bot, int cops, bool ownFolders,
                               Mode mode)
    : m_mode(mode) {
  if (ownFolders) m_profile = std::make_unique<TemporaryProfile>();
  // Seeded before the engine and scenes exist, so that random draws made while they load also
  // follow the seed.
  engine::Random::InitState(seed);
  m_engine = std::make_unique<engine::Engine>();
  m_bot = mode == Mode::Course ? bots::MakeCourseBot(bot, seed) : bots::MakeBot(bot, seed);
  m_engine->SetInputSource(m_bot.get());
  content::RegisterScenes();
  LoadData();
  // The menu's mode choice, as a player would have left it.
  GameModeChoice::StoreMode(mode == Mode::Course ? GameModeChoice::Mode::Course
                                                 : GameModeChoice::Mode::Chase);
  m_engine->LoadSceneImmediately(content::kTestMainScene);
  if (cops >= 0)
    if (auto* round = m_engine->FindObjectOfType<RoundManager>())
      round->gameObject().AddComponent<PoliceHold>()->count = cops;
  Frame();  // the spawner starts and brings the menu car
}

// Releases the engine while the bot and the profile it uses are still alive.
HeadlessRunner::~HeadlessRunner() { m_engine.reset(); }

void HeadlessRunner::Quit() { engine::Application::AnnounceQuit(); }

// The save data loads before the game scene, as the boot scene does it. The loading waits on
// the data folder's worker thread, so it runs in frames of zero length: however many it takes,
// game time, physics and the random sources stay where they were and the rounds stay the same.
void HeadlessRunner::LoadData() {
  m_engine->LoadSceneImmediately("Scenes/Empty");
  // Measured on the wall clock, because game time stands still during zero-length frames and could
  // never reach a limit.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (DataManager::Instance() && !DataManager::Instance()->gameData &&
         std::chrono::steady_clock::now() < deadline && !Interrupt::Requested()) {
    m_engine->Frame(0.0f);
    // Yields the processor for a moment so the loop does not spin while the worker thread reads.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!DataManager::Instance() || !DataManager::Instance()->gameData) {
    // A failed load does not stop the run; m_profileLine simply keeps its "profile unavailable"
    // text.
    engine::Log::Error("<HeadlessRunner> the save data did not load; rounds run without saves");
    return;
  }
  m_profileLine = SaveViewer::ProfileLine(DataManager::Instance()->gameData->playerData);
}

bool HeadlessRunner::WaitFor(bool (*condition)(), double maxSeconds) {
  // The limit counts game time, not real time: 30 seconds are about 1800 frames, however fast they
  // run.
  for (double t = 0; t < maxSeconds && !Interrupt::Requested(); t += kFrameTime) {
    if (condition()) return true;
    Frame();
  }
  // Asked once more because the last frame may have met the condition just as the time ran out.
  return condition();
}

// The first round starts from the main menu's play control, later ones from the game-over
// panel's replay control, as a player would press them.

void HeadlessRunner::StartRound() {
  WaitForTheLastRound();
  PressPlayOrReplay();
}

// The chase's panel waits for the wreck to go; the course ends with the car still driving.
void HeadlessRunner::WaitForTheLastRound() {
  // Before the first round there is no panel to wait for. A wait that times out is not reported
  // here; the press that follows logs an error if the control cannot be clicked.
  if (m_rounds > 0) WaitFor(m_mode == Mode::Course ? PanelShown : PanelShownAndWreckGone, 30.0);
}

void HeadlessRunner::PressPlayOrReplay() {
  // The comparison sees the old count, so the first call finds the play button and later ones the
  // replay button. The count goes up even when the press fails, and PlayRound uses the new value
  // as the round's index, starting at 1.
  engine::Button* button = FindButton(m_rounds++ == 0 ? "PlayButton" : "ReplayButton");
  if (!button || !button->Click())
    engine::Log::Error("<HeadlessRunner> the play or replay control cannot be pressed");
}

RoundResult HeadlessRunner::PlayRound() {
  WaitForTheLastRound();
  RoundCounters counters;  // from the press on: nothing of the previous round counts
  PressPlayOrReplay();
  const double start = engine::Time::time;
  // Four things end the loop: the player's death, a game over, the time limit in game seconds, or
  // an interrupt.
  while (!counters.dead && !GameIsOver() && engine::Time::time - start < m_roundTimeLimit &&
         !Interrupt::Requested())
    Frame();
  RoundResult result;
  result.mode = m_mode;
  result.index = m_rounds;
  result.seconds = engine::Time::time - start;
  // Worked out before the code below can end the round itself. If the car died or the game ended
  // in the same frame as the interrupt, the round still counts.
  result.interrupted = !counters.dead && !GameIsOver() && Interrupt::Requested();
  if (result.interrupted) return result;
  // The time limit: a chase ends as a crash does.
  if (m_mode == Mode::Chase && !counters.dead && !GameIsOver()) WreckPlayersCar();
  // Covers a round that has not reached game over by itself, such as a course stopped by the time
  // limit, so that the flow can go on to the replay control.
  if (!GameIsOver() && GameController::instance) GameController::instance->GameOver(false);
  result.score = ScoreManager::Score;
  result.nearMisses = counters.nearMisses;
  result.copsDestroyed = counters.copsDestroyed;
  result.abilitiesFired = counters.abilitiesFired;
  // Coins and gems, like the score, come from shared statics and not from the counters, so they
  // are copied out before another round is played.
  result.coins = RoundData::numCoins;
  result.gems = RoundData::numGems;
  result.gatesPassed = counters.gatesPassed;
  result.gatesFailed = counters.gatesFailed;
  result.perfectSequences = counters.perfectSequences;
  return result;
}

uint64_t HeadlessRunner::StateHash() const {
  uint64_t h = 1469598103934665603ull;
  // Names and poses are mixed in the engine's object order, so two runs match only if they hold
  // the same objects in the same order. Raw float bytes are hashed, without tolerance: even 0.0
  // and -0.0 count as different.
  for (const engine::GameObject* o : m_engine->objects()) {
    Mix(h, o->name().data(), o->name().size());
    const engine::Vec3 p = o->transform().position();
    const engine::Quat q = o->transform().rotation();
    Mix(h, &p, sizeof p);
    Mix(h, &q, sizeof q);
  }
  Mix(h, &ScoreManager::Score, sizeof ScoreManager::Score);
  return h;
}

int RunHeadlessRounds(int rounds, uint64_t seed, const std::string& bot, int cops, bool ownFolders,
                      Mode mode) {
  HeadlessRunner runner(seed, bot, cops, ownFolders, mode);
  std::printf("%s\n", runner.profileLine().c_str());
  std::vector<RoundResult> results;
  for (int i = 0; i < rounds && !Interrupt::Requested(); ++i) {
    const RoundResult result = runner.PlayRound();
    // An interrupted round is neither printed nor added to the summary, which covers just the
    // rounds that were finished.
    if (result.interrupted) break;
    results.push_back(result);
    std::printf("%s\n", FormatRound(result).c_str());
    // Pushes the line out at once, so that a long run can be followed even when its output goes to
    // a pipe or file.
    std::fflush(stdout);
  }
  std::printf("%s\n", FormatSummary(results).c_str());
  // Announced while the runner, and with it the engine and the profile, still exists.
  runner.Quit();
  return Interrupt::Requested() ? kInterruptedExitCode : 0;
}

}  // namespace app
