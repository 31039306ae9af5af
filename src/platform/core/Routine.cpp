#include "platform/core/Routine.h"

#include <new>

#include "platform/core/FreeLists.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace engine {

namespace {
// Wrecks, shakes and timed effects start routines by the hundred a second in a crowded round:
// the frames of ended ones are kept by size, in steps of 64 bytes up to 2 KiB, for the next.
constexpr size_t kFrameStep = 64;
constexpr size_t kFrameClasses = 32;

// Never freed: routines may end while the program does.
FreeLists<kFrameClasses>& Kept() {
  static auto* kept = new FreeLists<kFrameClasses>;
  return *kept;
}

size_t FrameClass(size_t size) { return (size + kFrameStep - 1) / kFrameStep; }
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  const size_t k = FrameClass(size);
  if (k >= kFrameClasses) return ::operator new(size);
  if (void* frame = Kept().Take(k)) return frame;
  return ::operator new(k* kFrameStep);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  const size_t k = FrameClass(size);
  if (k >= kFrameClasses) {
    ::operator delete(frame);
    return;
  }
  Kept().Keep(k, frame);
}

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
