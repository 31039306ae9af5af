/*
 * Chooses, creates and replaces the database that the current engine's online code talks to. The
 * first request for it picks a server client or an embedded store from the configured address and
 * keeps that choice in the Online module, so later calls return the same object. Obtaining or
 * installing a database also makes sure the pump object exists, because completions only reach
 * callers when something dispatches them each frame.
 */
#include "platform/online/Online.h"

#include "platform/device/BuildSettings.h"
#include "platform/device/Device.h"
#include "platform/online/EmbeddedDatabase.h"
#include "platform/online/HostedDatabasePump.h"
#include "platform/online/HttpHostedDatabase.h"

namespace engine {

namespace {
// Shared by every engine in the process, and built on first use, so it is ready whenever the first
// caller arrives.
std::string& AddressOverride() {
  static std::string address;
  return address;
}

std::shared_ptr<HostedDatabase> EmbeddedInDataFolder() {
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
  // The address is read only while no database exists, so changing it afterwards leaves this
  // engine's database as it is.
  if (!online.m_database) {
    const std::string server = Online::ServerAddress();
    online.m_remote = !server.empty();
    online.m_database = online.m_remote
                            ? std::make_shared<HttpHostedDatabase>(
                                  server, Device::PersistentDataPath() / "online-credentials.json")
                            : EmbeddedInDataFolder();
  }
  online.EnsurePump();
  return online.m_database;
}

bool Online::IsRemote() {
  Database();
  return Engine::Current().Module<Online>().m_remote;
}

bool Online::FallBackToEmbedded() {
  // IsRemote creates the database first if needed, so there is one to retire below. A second call
  // finds m_remote false and changes nothing.
  if (!IsRemote()) return false;
  Online& online = Engine::Current().Module<Online>();
  // Destroying the client would finish its queued requests and join its thread, so ownership moves
  // here instead of being dropped.
  online.m_retired = std::move(online.m_database);
  online.m_database = EmbeddedInDataFolder();
  online.m_remote = false;
  online.m_fellBack = true;
  return true;
}

bool Online::IsOfflineFallback() { return Engine::Current().Module<Online>().m_fellBack; }

void Online::UseDatabase(std::shared_ptr<HostedDatabase> database, bool remote) {
  Online& online = Engine::Current().Module<Online>();
  // A null pointer makes the next Database() call create the configured default again.
  online.m_database = std::move(database);
  online.m_remote = remote;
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
