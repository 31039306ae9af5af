/*
 * Lists sources that each remember their own index, so removal blanks a slot directly and the next
 * read closes the gaps.
 */
#include "platform/audio/AudioWorld.h"

#include "platform/audio/AudioSource.h"

namespace engine {

void AudioWorld::Add(AudioSource& source) {
  source.m_audioSlot = m_sources.size();
  m_sources.push_back(&source);
}

void AudioWorld::Remove(AudioSource& source) {
  m_sources[source.m_audioSlot] = nullptr;
  ++m_holes;
}

const std::vector<AudioSource*>& AudioWorld::sources() {
  if (m_holes > 0) {
    std::erase(m_sources, nullptr);
    // Closing gaps moves later sources down, and Remove relies on these indices.
    for (size_t i = 0; i < m_sources.size(); ++i) m_sources[i]->m_audioSlot = i;
    m_holes = 0;
  }
  return m_sources;
}

}  // namespace engine
