#pragma once

// What the subsystems below the game flow may ask about the round in progress. The flow's
// controller (GameController) answers while it lives; without one no round is being played and
// the score reads 0.
class RoundStatus {
 public:
  static bool IsPlaying() { return s_current && s_current->RoundIsPlaying(); }
  static int Score() { return s_current ? s_current->RoundScore() : 0; }

 protected:
  RoundStatus() = default;
  ~RoundStatus() = default;
  // The answering instance; a later one replaces it, and it leaves only if it is still the one.
  void Answer() { s_current = this; }
  void StopAnswering() {
    if (s_current == this) s_current = nullptr;
  }

  virtual bool RoundIsPlaying() const = 0;
  virtual int RoundScore() const = 0;

 private:
  static inline const RoundStatus* s_current = nullptr;
};
