/*
 * Runs the server, or one of two maintenance jobs, on the database named on the command line. main
 * parses the arguments, answers help and version before storage is opened, then sets the version
 * blacklist, prunes old leaderboards or serves. While serving, the main thread stays in Listen and
 * a second thread waits for a stop signal. The exit code is 2 for a bad command line and 1 for a
 * failure.
 */
#include <pthread.h>
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "server/HttpApi.h"
#include "server/ServerCommandLine.h"
#include "server/ServerStore.h"

namespace {

void LogLine(const std::string& line) {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  // Fills a local struct rather than a shared one, since the main thread and the stopper thread
  // both log.
  gmtime_r(&now, &utc);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  std::fprintf(stderr, "%s %s\n", stamp, line.c_str());
}

int SetBlacklist(server::ServerStore& store, const std::string& list) {
  // Text that is not JSON throws here, before anything is written, and main reports it.
  store.Write(*engine::DatabasePath::Parse("BlacklistedVersions"), nlohmann::json::parse(list));
  std::printf("BlacklistedVersions = %s\n", list.c_str());
  return 0;
}

int PruneBoards(server::ServerStore& store, int maxAgeDays) {
  // Cuts the time down to the UTC day, so the hour of the run does not change which boards go.
  const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  const auto pruned = store.PruneBoards(maxAgeDays, today);
  for (const std::string& key : pruned) std::printf("removed Highscores/%s\n", key.c_str());
  std::printf("%zu leaderboards removed\n", pruned.size());
  return 0;
}

// The server keeps up to 10,000 connections open, each a descriptor: take every descriptor the
// hard limit allows, since the usual soft limit of 1,024 would refuse a burst of players.
void AllowManyConnections() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
  limit.rlim_cur = limit.rlim_max;
  if (setrlimit(RLIMIT_NOFILE, &limit) != 0) LogLine("cannot raise the open-file limit");
}

int Serve(server::ServerStore& store, const server::ServerCommandLine& cl) {
  AllowManyConnections();
  // SIGINT and SIGTERM are taken by a thread of their own, which stops the server cleanly.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // New threads inherit the mask, so it must be set before the server or the stopper starts any;
  // otherwise a signal could reach a thread that does not block it and end the process at once.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  server::HttpApi::Options options;
  options.trustedProxies = cl.trustedProxies;
  server::HttpApi api(store, LogLine, options);
  const int port = api.Bind(cl.bind, cl.port);
  if (port < 0) {
    std::fprintf(stderr, "sirens-server: cannot listen on %s:%d\n", cl.bind.c_str(), cl.port);
    return 1;
  }
  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    LogLine("stopping on signal " + std::to_string(signal));
    api.Stop();
  });
  LogLine("listening on " + cl.bind + ":" + std::to_string(port) + ", database " + cl.db);
  const bool served = api.Listen();
  if (stopper.joinable()) {
    pthread_kill(stopper.native_handle(), SIGTERM);  // wakes it when the server ended by itself
    // The thread uses `api` and `stopSignals` by reference, so it must end before they do.
    stopper.join();
  }
  return served ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto cl =
      server::ParseServerCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!cl) {
    std::fprintf(stderr, "sirens-server: %s; see sirens-server --help\n", error.c_str());
    return 2;
  }
  if (cl->help) {
    std::printf("%s", server::ServerUsageText());
    return 0;
  }
  if (cl->version) {
    std::printf("sirens-server %s\n", SIRENS_VERSION);
    return 0;
  }
  try {
    server::ServerStore store(cl->db);
    if (cl->blacklist) return SetBlacklist(store, *cl->blacklist);
    if (cl->pruneDays) return PruneBoards(store, *cl->pruneDays);
    return Serve(store, *cl);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sirens-server: %s\n", e.what());
    return 1;
  }
}
