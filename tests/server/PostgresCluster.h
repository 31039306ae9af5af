#pragma once

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <pqxx/pqxx>
#include <string>

// A throwaway PostgreSQL cluster for the tests: initdb and pg_ctl from Debian's postgresql-15 in
// a temporary folder, on a free loopback port, started on first use and stopped when the test
// program ends. Nothing assumes a system service. Run as root, it runs as the "postgres" user
// (the server refuses to run as root).
class PostgresCluster {
 public:
  // The cluster, or nothing (with the reason) when PostgreSQL's programs are not installed.
  static PostgresCluster* Shared(std::string* whyNot) {
    static std::string reason;
    static std::unique_ptr<PostgresCluster> cluster = Start(reason);
    if (whyNot) *whyNot = reason;
    return cluster.get();
  }

  // A new, empty database of the cluster.
  std::string NewDatabase() {
    const std::string name = "test" + std::to_string(++m_databases);
    pqxx::connection admin(Address("postgres"));
    pqxx::nontransaction work(admin);
    work.exec("CREATE DATABASE " + name);
    return Address(name);
  }

  ~PostgresCluster() {
    if (m_started) Run(PgCtl() + " -D " + m_dataFolder + " -m immediate stop > /dev/null 2>&1");
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }

  // A free loopback port (free when asked).
  static int FreePort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
  }

 private:
  std::string Address(const std::string& database) const {
    return "postgresql://sirens@127.0.0.1:" + std::to_string(m_port) + "/" + database;
  }
  std::string PgCtl() const { return m_asUser + m_bin + "/pg_ctl"; }
  static int Run(const std::string& command) { return std::system(command.c_str()); }
  static std::string Head(const std::filesystem::path& log) {
    std::string text(2000, '\0');
    FILE* file = std::fopen(log.c_str(), "r");
    text.resize(file ? std::fread(text.data(), 1, text.size(), file) : 0);
    if (file) std::fclose(file);
    return text;
  }

  static std::optional<std::string> FindBinaries() {
    for (const char* bin : {"/usr/lib/postgresql/15/bin", "/usr/local/bin", "/usr/bin"}) {
      if (std::filesystem::exists(std::string(bin) + "/initdb") &&
          std::filesystem::exists(std::string(bin) + "/pg_ctl"))
        return bin;
    }
    return std::nullopt;
  }

  static std::unique_ptr<PostgresCluster> Start(std::string& reason) {
    const auto bin = FindBinaries();
    if (!bin) {
      reason = "PostgreSQL's initdb and pg_ctl are not installed (Debian: postgresql-15)";
      return nullptr;
    }
    std::unique_ptr<PostgresCluster> cluster(new PostgresCluster);
    cluster->m_bin = *bin;
    char folder[] = "/tmp/sirens-postgres-XXXXXX";
    if (!::mkdtemp(folder)) {
      reason = "no temporary folder";
      return nullptr;
    }
    cluster->m_folder = folder;
    if (::geteuid() == 0) {
      cluster->m_asUser = "runuser -u postgres -- ";
      Run(std::string("chown postgres ") + folder);
    }
    cluster->m_port = FreePort();
    const std::string data = cluster->m_folder.string();
    cluster->m_dataFolder = data + "/data";
    if (Run(cluster->m_asUser + *bin + "/initdb -D " + data + "/data -U sirens -A trust > " + data +
            "/initdb.log 2>&1") != 0) {
      reason = "initdb failed: " + Head(data + "/initdb.log");
      return nullptr;
    }
    const std::string options =
        "-p " + std::to_string(cluster->m_port) + " -k " + data +
        " -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200";
    if (Run(cluster->PgCtl() + " -D " + data + "/data -o '" + options + "' -w -l " + data +
            "/server.log start > /dev/null 2>&1") != 0) {
      reason = "pg_ctl start failed: " + Head(data + "/server.log");
      return nullptr;
    }
    cluster->m_started = true;
    return cluster;
  }

  std::string m_bin;
  std::string m_asUser;
  std::filesystem::path m_folder;
  std::string m_dataFolder;
  bool m_started = false;
  int m_port = 0;
  int m_databases = 0;
};
