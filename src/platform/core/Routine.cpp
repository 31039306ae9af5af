#include "platform/core/Routine.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("Routine ended by an exception: ") + e.what());
  } catch (...) {
    Log::Error("Routine ended by an exception");
  }
}

namespace detail {
void WaitAwaiter::await_suspend(Routine::Handle h) {
  wait.suspendedFrame = Time::frameCount;
  h.promise().wait = std::move(wait);
}
}  // namespace detail

detail::WaitAwaiter WaitForSeconds(double seconds) {
  return {{RoutineWait::Kind::GameSeconds, Time::time + seconds, 0, {}}};
}
detail::WaitAwaiter WaitForSecondsRealtime(double seconds) {
  return {{RoutineWait::Kind::RealSeconds, Time::unscaledTime + seconds, 0, {}}};
}
detail::WaitAwaiter NextFrame() { return {{RoutineWait::Kind::NextFrame, 0.0, 0, {}}}; }
detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
  return {{RoutineWait::Kind::Condition, 0.0, 0, std::move(condition)}};
}

}  // namespace engine
