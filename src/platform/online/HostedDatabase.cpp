/*
 * Moves completions from the threads that finish requests to the main thread, and forwards
 * DatabaseReference calls to the shared database with the path filled in. Deliver fills m_arrived
 * and then raises a flag, which DispatchCompletions tests before it takes the list.
 */
#include "platform/online/HostedDatabase.h"

namespace engine {

void HostedDatabase::Deliver(std::function<void()> completion) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_arrived.push_back(std::move(completion));
  }
  m_hasArrived.store(true, std::memory_order_release);
}

void HostedDatabase::DispatchCompletions() {
  if (!m_hasArrived.load(std::memory_order_acquire)) return;
  std::vector<std::function<void()>> arrived;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    arrived.swap(m_arrived);
    // Cleared under the lock: a Deliver that adds to the list after the swap raises the flag later
    // still, so its completion is found next frame.
    m_hasArrived.store(false, std::memory_order_relaxed);
  }
  // Runs without the lock, so workers can go on delivering meanwhile.
  for (auto& completion : arrived) {
    if (completion) completion();
  }
}

std::optional<std::string> HostedDatabase::PathOfRestAddress(const std::string& restPath) {
  static const std::string kSuffix = ".json";
  if (restPath.size() < kSuffix.size() ||
      restPath.compare(restPath.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
    return std::nullopt;
  // Only the suffix goes; a leading slash stays, so "/a.json" gives "/a".
  return restPath.substr(0, restPath.size() - kSuffix.size());
}

DatabaseReference DatabaseReference::Child(const std::string& relativePath) const {
  return {m_database, m_path.empty() ? relativePath : m_path + "/" + relativePath};
}

// Without a database nothing happens and done is never called, as in the three requests below.
void DatabaseReference::GetValue(std::function<void(ReadResult)> done) const {
  if (m_database) m_database->Get(m_path, std::move(done));
}

void DatabaseReference::GetLastOrderedByChild(const std::string& child, int limit,
                                              std::function<void(ChildrenResult)> done) const {
  if (m_database) m_database->GetOrderedByChild(m_path, child, limit, std::move(done));
}

void DatabaseReference::SetRawJsonValue(const std::string& json,
                                        std::function<void(WriteResult)> done) const {
  if (m_database) m_database->Set(m_path, json, std::move(done));
}

void DatabaseReference::RunTransaction(TransactionUpdate update,
                                       std::function<void(TransactionResult)> done) const {
  if (m_database) m_database->RunTransaction(m_path, std::move(update), std::move(done));
}

}  // namespace engine
