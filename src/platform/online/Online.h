#pragma once

#include <memory>

#include "platform/core/Engine.h"
#include "platform/online/HostedDatabase.h"

namespace engine {

// The engine's online services. The hosted database is a client of the game's server when a
// server address is configured (SetServerAddress, else the "databaseRootAddress" build setting),
// otherwise the embedded one in the data folder ("hosted.sqlite"), unless another is installed;
// its completions are handed to the main thread by a HostedDatabasePump object that survives
// scene loads.
class Online : public EngineModule {
 public:
  static std::shared_ptr<HostedDatabase> Database();
  static DatabaseReference Root() { return {Database(), ""}; }
  // Installs a database for the current engine (the test double, an HTTP client).
  static void UseDatabase(std::shared_ptr<HostedDatabase> database);
  // The server of the hosted database for engines created from now on ("" for the build
  // setting's). Process-wide, like the data folder.
  static void SetServerAddress(std::string address);
  static std::string ServerAddress();

  // Called by the pump once per frame.
  void DispatchCompletions() {
    if (m_database) m_database->DispatchCompletions();
  }

 private:
  void EnsurePump();

  std::shared_ptr<HostedDatabase> m_database;
  Ref<GameObject> m_pump;
};

}  // namespace engine
