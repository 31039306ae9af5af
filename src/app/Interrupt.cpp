/*
 * Turns SIGINT and SIGTERM into a flag that the frame loop polls between frames, so the handler
 * does nothing but one atomic store.
 */
#include "app/Interrupt.h"

#include <signal.h>

#include <atomic>

namespace app {

namespace {
std::atomic<bool> g_requested{false};
// An atomic built on a lock could deadlock when the signal interrupts the thread holding it.
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void OnSignal(int) { g_requested.store(true); }
}  // namespace

void Interrupt::Install() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;  // the second signal takes its default course
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool Interrupt::Requested() { return g_requested.load(); }
void Interrupt::Request() { g_requested.store(true); }
void Interrupt::Clear() { g_requested.store(false); }

}  // namespace app
