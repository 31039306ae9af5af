#pragma once

#include <memory>

#include "platform/core/Engine.h"
#include "platform/online/HostedDatabase.h"

namespace engine {

// The engine's online services. The hosted database is the embedded one in the data folder
// ("hosted.sqlite") unless another is installed; its completions are handed to the main thread
// by a HostedDatabasePump object that survives scene loads.
class Online : public EngineModule {
 public:
  static std::shared_ptr<HostedDatabase> Database();
  static DatabaseReference Root() { return {Database(), ""}; }
  // Installs a database for the current engine (the test double, an HTTP client).
  static void UseDatabase(std::shared_ptr<HostedDatabase> database);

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
