#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace server {

// Rendered tops of the leaderboards, kept by board and length with the board's version they
// were rendered at, so that a read of an unchanged board costs one look at its version.
//
// A top is served only when it holds every write that had finished when the request arrived
// (in this process or another on the same storage): either it was taken after the request
// arrived, or the board's version is still the one it was rendered at. One reader of a top at a
// time asks storage; the readers that arrived before it asked take its answer, so a board under
// a stream of writes is rendered back to back rather than once per read.
class BoardTopCache {
 public:
  using Clock = std::chrono::steady_clock;
  using Body = std::shared_ptr<const std::string>;
  struct Source {
    std::function<int64_t()> version;     // the board's version now
    std::function<std::string()> render;  // the top now, read after `version`
  };
  static constexpr size_t kDefaultMaxTops = 256;

  explicit BoardTopCache(size_t maxTops = kDefaultMaxTops) : m_maxTops(maxTops) {}

  // The top of `board` of `limit` entries for a request that arrived at `arrival`. Throws what
  // `source` throws; the next reader then asks again.
  Body Get(const std::string& board, size_t limit, Clock::time_point arrival, const Source& source);

 private:
  struct Top {
    Body body;
    int64_t version = 0;
    Clock::time_point takenAt;  // the body holds every write finished before this moment
    bool asking = false;        // a reader is asking storage (only it changes the fields above)
    uint64_t lastUse = 0;
  };
  using Key = std::pair<std::string, size_t>;

  std::shared_ptr<Top> TopOf(const Key& key);  // with m_mutex held
  // Asks storage for the top, as its one asker.
  static std::pair<Body, int64_t> Ask(const Top& top, const Source& source);

  const size_t m_maxTops;
  std::mutex m_mutex;
  std::condition_variable m_answered;
  std::map<Key, std::shared_ptr<Top>> m_tops;  // guarded by m_mutex
  uint64_t m_uses = 0;                         // guarded by m_mutex
};

}  // namespace server
