#include "server/BoardTopCache.h"

namespace server {

std::shared_ptr<BoardTopCache::Top> BoardTopCache::TopOf(const Key& key) {
  auto found = m_tops.find(key);
  if (found == m_tops.end()) {
    // Full: the least recently used top that nobody is asking for goes (a reader waiting for it
    // still holds it).
    if (m_tops.size() >= m_maxTops) {
      auto oldest = m_tops.end();
      for (auto it = m_tops.begin(); it != m_tops.end(); ++it) {
        if (!it->second->asking &&
            (oldest == m_tops.end() || it->second->lastUse < oldest->second->lastUse))
          oldest = it;
      }
      if (oldest != m_tops.end()) m_tops.erase(oldest);
    }
    found = m_tops.emplace(key, std::make_shared<Top>()).first;
  }
  found->second->lastUse = ++m_uses;
  return found->second;
}

std::pair<BoardTopCache::Body, int64_t> BoardTopCache::Ask(const Top& top, const Source& source) {
  const int64_t version = source.version();
  // Only the asker changes the body and version, so they are read here without the lock.
  if (top.body && top.version == version) return {top.body, version};
  return {std::make_shared<const std::string>(source.render()), version};
}

BoardTopCache::Body BoardTopCache::Get(const std::string& board, size_t limit,
                                       Clock::time_point arrival, const Source& source) {
  std::unique_lock<std::mutex> lock(m_mutex);
  const std::shared_ptr<Top> top = TopOf({board, limit});
  while (true) {
    if (top->body && top->takenAt >= arrival) return top->body;
    if (!top->asking) break;
    m_answered.wait(lock);
  }
  top->asking = true;
  lock.unlock();
  // Taken before the version is read: whatever had finished by now is in what storage answers.
  const Clock::time_point takenAt = Clock::now();
  std::pair<Body, int64_t> answer;
  try {
    answer = Ask(*top, source);
  } catch (...) {
    lock.lock();
    top->asking = false;
    m_answered.notify_all();
    throw;
  }
  lock.lock();
  top->body = answer.first;
  top->version = answer.second;
  top->takenAt = takenAt;
  top->asking = false;
  m_answered.notify_all();
  return answer.first;
}

}  // namespace server
