#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace server {

// The server's counters, written out in the Prometheus text format: requests by route and
// status, a histogram of how long requests took, storage errors and open connections.
class Metrics {
 public:
  void CountRequest(const std::string& route, int status, double seconds);
  void CountStoreError() { ++m_storeErrors; }
  std::string Text(size_t activeConnections) const;

 private:
  static constexpr std::array<double, 11> kBucketBounds = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                           0.1,   0.25,   0.5,   1,    2.5};
  mutable std::mutex m_mutex;
  std::map<std::pair<std::string, int>, uint64_t> m_requests;  // guarded by m_mutex
  std::array<uint64_t, kBucketBounds.size()> m_buckets{};      // guarded by m_mutex
  uint64_t m_durationCount = 0;                                // guarded by m_mutex
  double m_durationSum = 0;                                    // guarded by m_mutex
  std::atomic<uint64_t> m_storeErrors{0};
};

}  // namespace server
