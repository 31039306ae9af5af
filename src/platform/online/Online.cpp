#include "platform/online/Online.h"

#include "platform/device/BuildSettings.h"
#include "platform/device/Device.h"
#include "platform/online/EmbeddedDatabase.h"
#include "platform/online/HostedDatabasePump.h"
#include "platform/online/HttpHostedDatabase.h"

namespace engine {

namespace {
std::string& AddressOverride() {
  static std::string address;
  return address;
}

std::shared_ptr<HostedDatabase> DefaultDatabase() {
  const std::string server = Online::ServerAddress();
  if (!server.empty())
    return std::make_shared<HttpHostedDatabase>(
        server, Device::PersistentDataPath() / "online-credentials.json");
  return std::make_shared<EmbeddedDatabase>(Device::PersistentDataPath() / "hosted.sqlite");
}
}  // namespace

void Online::SetServerAddress(std::string address) { AddressOverride() = std::move(address); }

std::string Online::ServerAddress() {
  if (!AddressOverride().empty()) return AddressOverride();
  return BuildSettings::Get("databaseRootAddress", "SIRENS_DATABASE_ROOT_ADDRESS");
}

std::shared_ptr<HostedDatabase> Online::Database() {
  Online& online = Engine::Current().Module<Online>();
  if (!online.m_database) online.m_database = DefaultDatabase();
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
