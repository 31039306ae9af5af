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
  // Installs a database for the current engine (the test double, an HTTP client); `remote`
  // says whether it stands for the game's server (which the game may fall back from).
  static void UseDatabase(std::shared_ptr<HostedDatabase> database, bool remote = false);
  // The server of the hosted database for engines created from now on ("" for the build
  // setting's). Process-wide, like the data folder.
  static void SetServerAddress(std::string address);
  static std::string ServerAddress();
  // Whether the database in use is a client of the game's server.
  static bool IsRemote();
  // The server failed (no answer, refused): the game goes on with the embedded database in the
  // data folder. False, and nothing changes, when the database was not the server's client.
  static bool FallBackToEmbedded();
  // Whether the game plays on the embedded database because the server failed.
  static bool IsOfflineFallback();

  // Called by the pump once per frame.
  void DispatchCompletions() {
    if (m_database) m_database->DispatchCompletions();
  }

 private:
  void EnsurePump();

  std::shared_ptr<HostedDatabase> m_database;
  bool m_remote = false;
  bool m_fellBack = false;
  // The server's client, kept until the engine goes: a request still waiting for the server
  // would hold up the frame that destroyed it.
  std::shared_ptr<HostedDatabase> m_retired;
  Ref<GameObject> m_pump;
};

}  // namespace engine
