#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace engine {

// One worker thread running queued requests in order, for a database implementation whose
// requests must not block the main thread. The owner starts it with the body of the thread,
// which sets up what the requests need (a database file, a connection) and then calls RunJobs.
template <typename Job>
class RequestWorker {
 public:
  RequestWorker() = default;
  RequestWorker(const RequestWorker&) = delete;
  RequestWorker& operator=(const RequestWorker&) = delete;
  ~RequestWorker() { Stop(); }

  template <typename Body>
  void Start(Body body) {
    m_thread = std::thread(std::move(body));
  }

  // Worker thread: hands each queued job to `run`, until stopped and the queue is empty.
  template <typename Run>
  void RunJobs(Run run) {
    while (true) {
      Job job;
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
        if (m_jobs.empty()) return;  // stopping, and everything queued has run
        job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_busy = true;
      }
      run(job);
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_busy = false;
      }
      m_idle.notify_all();
    }
  }

  void Enqueue(Job job) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
  }

  // Blocks until every job queued so far has run.
  void WaitUntilIdle() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
  }

  // Runs what is queued, then ends the thread. The owner calls it before the members its jobs
  // use go away.
  void Stop() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_idle;
  std::deque<Job> m_jobs;   // guarded by m_mutex
  bool m_busy = false;      // guarded by m_mutex
  bool m_stopping = false;  // guarded by m_mutex
  std::thread m_thread;
};

}  // namespace engine
