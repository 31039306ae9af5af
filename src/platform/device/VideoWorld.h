#pragma once

#include <algorithm>
#include <vector>

#include "platform/core/Engine.h"

namespace engine {

class VideoPlayer;

// Every enabled VideoPlayer of an active object, in order of enabling, so that a backend finds
// the one playing without looking through every object in every frame.
class VideoWorld : public EngineModule {
 public:
  static VideoWorld& Current() { return Engine::Current().Module<VideoWorld>(); }

  void Add(VideoPlayer& player) { m_players.push_back(&player); }
  void Remove(VideoPlayer& player) { std::erase(m_players, &player); }
  const std::vector<VideoPlayer*>& players() const { return m_players; }

 private:
  std::vector<VideoPlayer*> m_players;  // a few at most
};

}  // namespace engine
