// Timed routines: C++20 coroutines that wait one frame, N seconds of game time, or another routine.
//
//   engine::Routine Splash::SplashRoutine() {
//     co_await engine::waitSeconds(2.0f);
//     world().scenes().load("MainMenu");
//   }
//   startRoutine(SplashRoutine(), "SplashRoutine");
//
// A routine belongs to the component that started it: it ends with that component, when the
// component's object is deactivated, or when stopped by name or handle. Waits on seconds and game
// frames stand still while the time scale is 0; plain frame waits do not.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/core/status.h"

namespace engine {

class Component;
class RoutineRunner;
class RoutineHandle;

namespace detail {
struct RoutineRecord;
}

class Routine {
 public:
  struct promise_type {
    detail::RoutineRecord* record = nullptr;
    RoutineRunner* runner = nullptr;
    // A nested routine runs on its caller's record and hands control straight back to the caller when it
    // ends, so waiting for it costs no wake-up of its own.
    std::coroutine_handle<promise_type> caller{};
    struct FinalAwaiter {
      bool await_ready() const noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) const noexcept;
      void await_resume() const noexcept {}
    };
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    // Frames come from per-size free lists: a routine that starts a short child every frame would
    // otherwise cost an allocation and a free each time.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool valid() const { return static_cast<bool>(handle_); }
  Handle handle() const { return handle_; }
  Handle release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  Handle handle_;
};

enum class RoutineState {
  Created,   // made but not run yet
  Running,   // executing right now
  Waiting,   // suspended on a wait
  Finished,  // ran to its end, was stopped, or its owner went away
};

// Names a started routine. Copyable; stale once the routine has finished and its slot is reused.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  RoutineHandle(RoutineRunner* runner, uint32_t index, uint32_t generation)
      : runner_(runner), index_(index), generation_(generation) {}

  bool valid() const { return runner_ != nullptr; }
  RoutineState state() const;
  bool running() const {
    const RoutineState s = state();
    return s == RoutineState::Waiting || s == RoutineState::Running;
  }
  bool finished() const { return state() == RoutineState::Finished; }
  // Steps a waiting routine forward now, ignoring what it waits on. A finished routine cannot be
  // resumed: that is an error naming the routine.
  Status resume() const;
  // Routines are not restartable; this always fails with a not-supported error.
  Status restart() const;

  uint32_t index() const { return index_; }
  uint32_t generation() const { return generation_; }

 private:
  RoutineRunner* runner_ = nullptr;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

// --- Awaitables ---

struct NextFrame {};
inline NextFrame nextFrame() { return {}; }

// The next frame in which game time has moved on: one frame while time runs, held while the time scale
// is 0. Gameplay routines that act every frame wait on this, so a paused game stays still.
struct NextGameFrame {};
inline NextGameFrame nextGameFrame() { return {}; }

struct WaitSeconds {
  float seconds = 0.0f;
};
inline WaitSeconds waitSeconds(float seconds) { return {seconds}; }

namespace detail {

struct NextFrameAwaiter {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct NextGameFrameAwaiter {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitSecondsAwaiter {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitRoutineAwaiter {
  RoutineHandle target;
  bool await_ready() const noexcept { return !target.running(); }
  bool await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Runs a nested routine as part of the awaiting one (same record, same name, stopped with it) and resumes
// the caller as soon as it ends.
struct NestedRoutineAwaiter {
  Routine child;
  bool await_ready() const noexcept { return !child.valid(); }
  std::coroutine_handle<> await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

}  // namespace detail

inline detail::NextFrameAwaiter operator co_await(NextFrame) { return {}; }
inline detail::NextGameFrameAwaiter operator co_await(NextGameFrame) { return {}; }
inline detail::WaitSecondsAwaiter operator co_await(WaitSeconds w) { return {w.seconds}; }
inline detail::WaitRoutineAwaiter operator co_await(RoutineHandle h) { return {h}; }
detail::NestedRoutineAwaiter operator co_await(Routine&& r);

}  // namespace engine
