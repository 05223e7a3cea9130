#pragma once
// Frame-driven routines: C++20 coroutines that run on a Behaviour and wait on the engine's clocks.
//
//   rb::Routine Blink() {
//       co_await rb::WaitForSeconds(0.5f);   // scaled game time
//       co_await rb::NextFrame();             // resume in the next frame's routine phase
//       co_await rb::WaitForEndOfFrame();     // after every update, tween and render of this frame
//       co_await rb::WaitUntil([this] { return ready; });
//       co_await OtherRoutine();              // runs a nested routine to its end
//   }
//   StartCoroutine(Blink());
//
// A routine runs at once up to its first wait. Waits resume in a later frame, except the
// end-of-frame wait, which resumes at the end of the current frame. Stopping a routine destroys its
// coroutine frame (and any nested ones) without running its remaining steps. Routines belong to the
// Behaviour that started them and end when it is disabled, deactivated or destroyed.
// Write routines as member functions or free functions with parameters: a capturing lambda that is
// called and dropped at once leaves its captures behind.
#include <cstddef>
#include <cstdint>
#include <utility>

#include "core/BlockPool.h"
#include "routine/CoroutineCompat.h"

namespace rb {

struct RoutineTask;

class Routine {
  public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        coro::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        // Frames come from the small-block lists (core/BlockPool.h), not the heap: starting and
        // ending routines (several on each touch and move) allocates nothing once warm.
        static void* operator new(std::size_t size) { return detail::TakeBlock(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            detail::GiveBlock(frame, size);
        }

        RoutineTask* task = nullptr;
        coro::coroutine_handle<> continuation;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& o) noexcept : handle(std::exchange(o.handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle = std::exchange(o.handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(handle); }
    Handle Release() { return std::exchange(handle, {}); }

    // Awaiting a routine runs it as a nested step; the caller resumes when it ends.
    struct ChildAwaiter;
    ChildAwaiter operator co_await() &&;

  private:
    friend struct ChildAwaiter;
    void Reset() {
        if (handle) handle.destroy();
        handle = {};
    }
    Handle handle;
};

struct Routine::ChildAwaiter {
    Routine child;
    bool await_ready() const noexcept { return !child.valid(); }
    coro::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}
};
inline Routine::ChildAwaiter Routine::operator co_await() && {
    return ChildAwaiter{std::move(*this)};
}

enum class WaitKind : uint8_t { None, NextFrame, GameTime, RealTime, EndOfFrame, Condition };

// What one started routine (with its nested routines) is waiting on.
struct RoutineTask {
    const void* owner = nullptr;
    uint64_t id = 0;
    Routine::Handle root;
    coro::coroutine_handle<> leaf;
    WaitKind kind = WaitKind::None;
    double deadline = 0;
    bool (*check)(void*) = nullptr;
    void* ctx = nullptr;
    int waitFrame = 0;
    uint64_t waitEpoch = 0;
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
};

namespace detail {
// Counts routine passes, so that an end-of-frame wait made during a pass waits for the next one.
inline uint64_t routineEpoch = 1;
// Counts end-of-frame waits ever made, so that an end-of-frame pass with nothing to resume is skipped.
inline uint64_t endOfFrameWaits = 0;
void SetWait(RoutineTask& task, coro::coroutine_handle<> h, WaitKind kind, double deadline);
}  // namespace detail

struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::SetWait(*h.promise().task, h, WaitKind::NextFrame, 0);
    }
    void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::SetWait(*h.promise().task, h, WaitKind::EndOfFrame, 0);
    }
    void await_resume() const noexcept {}
};

// Resumes in the first later frame in which `pred()` is true.
template <class F>
struct WaitUntil {
    F pred;
    explicit WaitUntil(F f) : pred(std::move(f)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        RoutineTask& t = *h.promise().task;
        detail::SetWait(t, h, WaitKind::Condition, 0);
        t.check = [](void* self) { return static_cast<bool>(static_cast<WaitUntil*>(self)->pred()); };
        t.ctx = this;
    }
    void await_resume() const noexcept {}
};

template <class F>
auto WaitWhile(F f) {
    auto negated = [g = std::move(f)]() mutable { return !g(); };
    return WaitUntil<decltype(negated)>(std::move(negated));
}

}  // namespace rb
