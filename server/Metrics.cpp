/*
 * Counts answered requests and turns the totals into one text report. Each request updates its
 * route and status total, the histogram buckets, the count and the sum under one mutex. The report
 * takes the same mutex, so its request figures fit together, while the storage errors are an
 * atomic read on its own.
 */
#include "server/Metrics.h"

#include <sstream>

namespace server {

void Metrics::CountRequest(const std::string& route, int status, double seconds) {
  std::lock_guard<std::mutex> lock(m_mutex);
  ++m_requests[{route, status}];
  // Buckets are cumulative, as Prometheus expects: a request adds to every bound it does not
  // exceed. One of 0.03 s counts in 0.05 and the five bounds above it; one of 3 s is in none and
  // shows only in +Inf, which is m_durationCount.
  for (size_t i = 0; i < kBucketBounds.size(); ++i) {
    if (seconds <= kBucketBounds[i]) ++m_buckets[i];
  }
  ++m_durationCount;
  m_durationSum += seconds;
}

std::string Metrics::Text(size_t activeConnections) const {
  std::ostringstream out;
  std::lock_guard<std::mutex> lock(m_mutex);
  out << "# HELP sirens_requests_total Requests answered, by route and status.\n"
      << "# TYPE sirens_requests_total counter\n";
  for (const auto& [key, count] : m_requests)
    out << "sirens_requests_total{route=\"" << key.first << "\",status=\"" << key.second << "\"} "
        << count << "\n";
  out << "# HELP sirens_request_duration_seconds Time from a whole request to its answer.\n"
      << "# TYPE sirens_request_duration_seconds histogram\n";
  for (size_t i = 0; i < kBucketBounds.size(); ++i)
    out << "sirens_request_duration_seconds_bucket{le=\"" << kBucketBounds[i] << "\"} "
        << m_buckets[i] << "\n";
  out << "sirens_request_duration_seconds_bucket{le=\"+Inf\"} " << m_durationCount << "\n"
      << "sirens_request_duration_seconds_sum " << m_durationSum << "\n"
      << "sirens_request_duration_seconds_count " << m_durationCount << "\n"
      << "# HELP sirens_store_errors_total Requests that failed in storage.\n"
      << "# TYPE sirens_store_errors_total counter\n"
      << "sirens_store_errors_total " << m_storeErrors << "\n"
      << "# HELP sirens_active_connections Client connections open now.\n"
      << "# TYPE sirens_active_connections gauge\n"
      << "sirens_active_connections " << activeConnections << "\n";
  return out.str();
}

}  // namespace server
