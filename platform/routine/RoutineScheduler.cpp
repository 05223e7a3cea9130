/*
 * Owns the records of started routines and resumes each one when its wait is over. A start runs
 * the routine at once; after that, the routine phase handles frame, time and condition waits, and
 * the end-of-frame pass handles the rest. Both passes go by index, because a resumed routine may
 * start others that are appended to the list. Ended records stay in place until compaction, which
 * moves them to a spare list for reuse.
 */
#include "routine/RoutineScheduler.h"

#include <algorithm>
#include <limits>

namespace rb {

RoutineScheduler::RoutineScheduler() {
    tasks.reserve(256);
    spare.reserve(256);
}

RoutineScheduler& RoutineScheduler::Make(Engine& e) {
    return e.GetSystem<RoutineScheduler>();
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& t : tasks)
        if (t->root) t->root.destroy();
}

uint64_t RoutineScheduler::Start(const void* owner, Routine routine) {
    if (!routine.valid()) return 0;
    // Records of ended routines are reused, so that starting one allocates nothing.
    std::unique_ptr<RoutineTask> task;
    if (!spare.empty()) {
        task = std::move(spare.back());
        spare.pop_back();
        *task = RoutineTask{};
    } else {
        task = std::make_unique<RoutineTask>();
    }
    RoutineTask& t = *task;
    t.owner = owner;
    t.id = nextId++;
    t.root = routine.Release();
    // Must be set before Resume, since the first co_await writes its wait through this pointer.
    t.root.promise().task = &t;
    t.leaf = t.root;
    // Only the owning pointer moves; the record stays at its address, so t remains valid even if
    // the list grows during Resume.
    tasks.push_back(std::move(task));
    Resume(t);
    return t.finished ? 0 : t.id;
}

void RoutineScheduler::Resume(RoutineTask& t) {
    // The next co_await sets a new kind while the routine runs.
    t.kind = WaitKind::None;
    t.running = true;
    ++depth;
    t.leaf.resume();
    --depth;
    t.running = false;
    if (t.root.done()) t.finished = true;
    if (t.stopRequested || t.finished) Kill(t);
}

void RoutineScheduler::Kill(RoutineTask& t) {
    // A coroutine may only be destroyed while suspended, so a running one is just marked, and
    // Resume kills it once control comes back.
    if (t.running) {
        t.stopRequested = true;
        return;
    }
    if (t.root) {
        // Destroying the root also destroys nested routines it is awaiting.
        auto root = t.root;
        // Cleared before destroy, because destructors of the routine's locals may call back into
        // the scheduler; a second Kill then finds no root to destroy.
        t.root = {};
        root.destroy();
    }
    t.finished = true;
    t.kind = WaitKind::None;
    needsCompact = true;
}

void RoutineScheduler::Stop(uint64_t id) {
    for (auto& t : tasks)
        if (t->id == id && !t->finished) Kill(*t);
}

void RoutineScheduler::StopAll(const void* owner) {
    for (size_t i = 0; i < tasks.size(); ++i)
        if (tasks[i]->owner == owner && !tasks[i]->finished) Kill(*tasks[i]);
}

int RoutineScheduler::Count(const void* owner) const {
    int n = 0;
    for (auto& t : tasks)
        if (t->owner == owner && !t->finished && !t->stopRequested) ++n;
    return n;
}

bool RoutineScheduler::IsRunning(uint64_t id) const {
    for (auto& t : tasks)
        if (t->id == id) return !t->finished && !t->stopRequested;
    return false;
}

size_t RoutineScheduler::TaskCount() const {
    size_t n = 0;
    for (auto& t : tasks)
        if (!t->finished) ++n;
    return n;
}

// Real seconds until a routine may need to run, infinity if none is due. Game time is divided by
// the time scale: deadline 12 at time 10 with scale 0.5 gives 4 seconds. At scale 0 game-time
// waits are left out.
double RoutineScheduler::SecondsToNextEvent() const {
    const TimeState& clock = Engine::Current().Clock();
    double next = std::numeric_limits<double>::infinity();
    for (const auto& p : tasks) {
        const RoutineTask& t = *p;
        if (t.finished || t.stopRequested) continue;
        switch (t.kind) {
            case WaitKind::GameTime:
                if (clock.timeScale > 0)
                    next = std::min(next, std::max(0.0, (t.deadline - clock.time) / clock.timeScale));
                break;
            case WaitKind::RealTime:
                next = std::min(next, std::max(0.0, t.deadline - clock.unscaledTime));
                break;
            case WaitKind::None:
            case WaitKind::NextFrame:
            case WaitKind::EndOfFrame:
            case WaitKind::Condition:
                // These have no known time, so the very next frame counts.
                return 0;
        }
    }
    return next;
}

void RoutineScheduler::OnRoutines() {
    const TimeState& clock = Engine::Current().Clock();
    const int frame = clock.frameCount;
    ++detail::routineEpoch;
    for (size_t i = 0; i < tasks.size(); ++i) {
        RoutineTask& t = *tasks[i];
        // A wait made in this frame is skipped even if its time has passed: WaitForSeconds(0) in
        // frame 20 resumes in frame 21 at the earliest.
        if (t.finished || t.running || t.waitFrame >= frame) continue;
        bool ready = false;
        switch (t.kind) {
            case WaitKind::NextFrame:
                ready = true;
                break;
            case WaitKind::GameTime:
                ready = clock.time >= t.deadline;
                break;
            case WaitKind::RealTime:
                ready = clock.unscaledTime >= t.deadline;
                break;
            case WaitKind::Condition:
                ready = t.check(t.ctx);
                break;
            case WaitKind::None:
            case WaitKind::EndOfFrame:
                break;
        }
        // The condition is game code and may have stopped this routine, hence the second look at
        // finished.
        if (ready && !t.finished) Resume(t);
    }
    Compact();
}

void RoutineScheduler::OnEndOfFrame() {
    // Only waits made before this pass began resume now; a routine that waits for the end of the
    // frame again from here resumes at the end of the next frame.
    const uint64_t pass = ++detail::routineEpoch;
    // Every end-of-frame wait made before the previous pass began was resumed (or stopped) by it:
    // without a new one since, no routine waits for this pass.
    const uint64_t waitsMade = detail::endOfFrameWaits;
    if (waitsMade == waitsBeforeLastPass) {
        Compact();
        return;
    }
    // Stored before the loop, so that waits made during it count as new: if it stores 5 and one
    // routine waits again, the next pass sees 6 and scans the list.
    waitsBeforeLastPass = waitsMade;
    for (size_t i = 0; i < tasks.size(); ++i) {
        RoutineTask& t = *tasks[i];
        if (t.finished || t.running || t.kind != WaitKind::EndOfFrame) continue;
        // If pass is 7, a wait made inside this loop carries epoch 7 and is left for a later pass.
        if (t.waitEpoch >= pass) continue;
        Resume(t);
    }
    Compact();
}

void RoutineScheduler::CompactNow() {
    needsCompact = false;
    // Ended records move to the spare list, the others keep their order.
    size_t kept = 0;
    const size_t n = tasks.size();
    for (size_t i = 0; i < n; ++i) {
        std::unique_ptr<RoutineTask>& t = tasks[i];
        // A record may be finished while its frame still exists, between the routine's last step
        // and Kill; it must not be reused yet.
        if (t->finished && !t->root) {
            spare.push_back(std::move(t));
        } else {
            if (kept != i) tasks[kept] = std::move(t);
            ++kept;
        }
    }
    // Cuts off the emptied tail: from A, B (ended), C, B goes to spare, C moves to slot 1 and two
    // slots remain.
    tasks.resize(kept);
}

}  // namespace rb
