#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TestsFolder.h"
#include "server/HttpApi.h"
#include "server/ServerStore.h"

// The game's server in this process, on a free loopback port, over a fresh database file (or a
// store of the test's). It keeps its log lines for assertions.
class TestServer {
 public:
  explicit TestServer(const std::filesystem::path& folder, server::HttpApi::Options options = {})
      : m_file(folder / "server.sqlite"),
        m_ownStore(std::make_unique<server::ServerStore>(
            (std::filesystem::remove_all(folder), std::filesystem::create_directories(folder),
             m_file.string()))),
        m_store(*m_ownStore),
        m_api(m_store, LogInto(), std::move(options)) {
    Start();
  }
  TestServer(server::ServerStore& store, server::HttpApi::Options options)
      : m_store(store), m_api(m_store, LogInto(), std::move(options)) {
    Start();
  }
  ~TestServer() { Stop(); }
  // Stops serving once every request in progress has been answered (and logged).
  void Stop() {
    if (!m_thread.joinable()) return;
    m_api.Stop();
    m_thread.join();
  }

  std::string address() const { return "http://127.0.0.1:" + std::to_string(m_port); }
  int port() const { return m_port; }
  server::ServerStore& store() { return m_store; }
  const std::filesystem::path& file() const { return m_file; }
  std::vector<std::string> log() {
    std::lock_guard<std::mutex> lock(m_logMutex);
    return m_log;
  }

 private:
  server::HttpApi::LogLine LogInto() {
    return [this](const std::string& line) {
      std::lock_guard<std::mutex> lock(m_logMutex);
      m_log.push_back(line);
    };
  }
  void Start() {
    m_port = m_api.Bind("127.0.0.1", 0);
    EXPECT_GT(m_port, 0);
    m_thread = std::thread([this] { m_api.Listen(); });
    while (!m_api.running()) std::this_thread::yield();
  }

  std::filesystem::path m_file;
  std::unique_ptr<server::ServerStore> m_ownStore;
  server::ServerStore& m_store;
  server::HttpApi m_api;
  int m_port = -1;
  std::thread m_thread;
  std::mutex m_logMutex;
  std::vector<std::string> m_log;
};

// A folder for one test's files.
inline std::filesystem::path TestFolder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return TestsFolder() / (std::string(info->test_suite_name()) + "." + info->name());
}
