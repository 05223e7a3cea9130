/*
 * Links coroutine frames to the task record that the scheduler reads. A nested routine shares its
 * parent's record, and each wait stores the innermost suspended frame there as the leaf to resume.
 * When a nested routine ends, control passes straight to its parent; when the root ends, the
 * record is marked finished and control returns to whoever resumed it.
 */
#include "routine/Routine.h"

#include <exception>
#include <string>

#include "core/Log.h"
#include "core/Time.h"

namespace rb {

coro::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    if (auto c = h.promise().continuation) return c;
    if (RoutineTask* t = h.promise().task) t->finished = true;
    return coro::noop_coroutine();
}

coro::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
    Handle h = child.handle;
    // The child needs the task before it runs, because its own waits write to it.
    h.promise().task = parent.promise().task;
    h.promise().continuation = parent;
    return h;
}

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrown to learn its type. The exception ends here, so an awaiting parent continues as
        // if the child had ended normally.
        throw;
    } catch (const std::exception& e) {
        Log::Error("routine", std::string("a routine failed: ") + e.what());
    } catch (...) {
        Log::Error("routine", "a routine failed");
    }
}

namespace detail {
void SetWait(RoutineTask& task, coro::coroutine_handle<> h, WaitKind kind, double deadline) {
    task.leaf = h;
    task.kind = kind;
    task.deadline = deadline;
    // WaitUntil fills in check and ctx after this call, so they must not be set before it.
    task.check = nullptr;
    task.ctx = nullptr;
    task.waitFrame = Time::frameCount();
    task.waitEpoch = routineEpoch;
    if (kind == WaitKind::EndOfFrame) ++endOfFrameWaits;
}
}  // namespace detail

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    // The deadline is fixed once: 0.5 seconds awaited at time 10 gives 10.5.
    detail::SetWait(*h.promise().task, h, WaitKind::GameTime,
                    static_cast<double>(Time::time()) + static_cast<double>(seconds));
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    detail::SetWait(*h.promise().task, h, WaitKind::RealTime,
                    static_cast<double>(Time::unscaledTime()) + static_cast<double>(seconds));
}

}  // namespace rb
