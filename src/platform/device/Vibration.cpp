/*
 * Passes vibration requests to one process-wide handler; it starts empty, and requests are dropped
 * until SetHandler installs one.
 */
#include "platform/device/Vibration.h"

#include <utility>

namespace engine {

namespace {
std::function<void()>& Handler() {
  static std::function<void()> handler;
  return handler;
}
}  // namespace

void Vibration::Vibrate() {
  if (Handler()) Handler()();
}

void Vibration::SetHandler(std::function<void()> handler) { Handler() = std::move(handler); }

}  // namespace engine
