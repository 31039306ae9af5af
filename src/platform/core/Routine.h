#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind { NextFrame, GameSeconds, RealSeconds, Condition };
  Kind kind = Kind::NextFrame;
  double until = 0.0;           // game or real time at which the wait ends
  uint64_t suspendedFrame = 0;  // a routine never resumes in the frame it suspended in
  std::function<bool()> condition;
};

// A timed routine: a C++20 coroutine started on a component with StartRoutine().
//   engine::Routine Blink() { co_await engine::WaitForSeconds(7); ... }
class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    // A routine's frame comes from the kept frames of ended routines of its size, if any.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : m_handle(h) {}
  Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      m_handle = std::exchange(o.m_handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  Handle Release() { return std::exchange(m_handle, {}); }

 private:
  void Reset() {
    if (m_handle) m_handle.destroy();
    m_handle = {};
  }
  Handle m_handle;
};

// Identifies a started routine, for StopRoutine. 0 is no routine.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
// Fills in the wait of the routine that awaits it.
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};
}  // namespace detail

// Waits this many seconds of game time (slows with the time scale, stops at scale 0).
// A wait of 0 resumes on the next frame.
detail::WaitAwaiter WaitForSeconds(double seconds);
// Waits this many seconds of unscaled time.
detail::WaitAwaiter WaitForSecondsRealtime(double seconds);
// Resumes on the next frame.
detail::WaitAwaiter NextFrame();
// Resumes on the first frame (after this one) where the condition holds.
detail::WaitAwaiter WaitUntil(std::function<bool()> condition);

}  // namespace engine
