#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Engine.h"

namespace engine {

class AudioSource;

// The audio world's bookkeeping on a source it lists.
class AudioListed {
 private:
  friend class AudioWorld;
  size_t m_audioSlot = 0;
};

// Every enabled AudioSource of an active object, in order of joining. Sources join as they are
// enabled and leave as they are disabled or go, so a mixer reads this list instead of looking
// through every object in every frame. Leaving needs no search: it leaves a hole, closed the
// next time the list is read.
class AudioWorld : public EngineModule {
 public:
  static AudioWorld& Current() { return Engine::Current().Module<AudioWorld>(); }

  void Add(AudioSource& source);
  void Remove(AudioSource& source);
  const std::vector<AudioSource*>& sources();

 private:
  std::vector<AudioSource*> m_sources;
  size_t m_holes = 0;
};

}  // namespace engine
