#include "platform/online/Online.h"

#include "platform/device/Device.h"
#include "platform/online/EmbeddedDatabase.h"
#include "platform/online/HostedDatabasePump.h"

namespace engine {

std::shared_ptr<HostedDatabase> Online::Database() {
  Online& online = Engine::Current().Module<Online>();
  if (!online.m_database)
    online.m_database =
        std::make_shared<EmbeddedDatabase>(Device::PersistentDataPath() / "hosted.sqlite");
  online.EnsurePump();
  return online.m_database;
}

void Online::UseDatabase(std::shared_ptr<HostedDatabase> database) {
  Online& online = Engine::Current().Module<Online>();
  online.m_database = std::move(database);
  online.EnsurePump();
}

void Online::EnsurePump() {
  if (m_pump) return;
  GameObject* pump = GameObject::Create("HostedDatabasePump");
  pump->AddComponent<HostedDatabasePump>();
  DontDestroyOnLoad(pump);
  m_pump = pump;
}

}  // namespace engine
