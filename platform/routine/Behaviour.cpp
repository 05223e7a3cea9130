/*
 * Ties routines to the component that starts them, with the component's address as the owner key
 * in the scheduler. A local flag records whether a routine was ever started since the last full
 * stop, so the other calls can return early. Stopping and querying look the scheduler up without
 * creating it; only a start creates it.
 */
#include "routine/Behaviour.h"

#include "core/GameObject.h"
#include "core/Log.h"
#include "routine/RoutineScheduler.h"

namespace rb {

Behaviour::~Behaviour() {
    if (!mayHaveRoutines) return;
    if (Engine* e = Engine::CurrentOrNull())
        if (auto* s = e->FindSystem<RoutineScheduler>()) s->StopAll(this);
}

Coroutine Behaviour::StartCoroutine(Routine routine) {
    if (!isActiveAndEnabled() || destroyPending()) {
        Log::Error("routine", "cannot start a routine on \"" + gameObject().name +
                                  "\": the component is not active and enabled");
        return {};
    }
    // Set before Start, which runs the routine up to its first wait: a routine that calls
    // StopAllCoroutines in that stretch would otherwise be ignored.
    mayHaveRoutines = true;
    return Coroutine{RoutineScheduler::Get().Start(this, std::move(routine))};
}

void Behaviour::StopCoroutine(Coroutine c) {
    if (c.id)
        if (auto* s = Engine::Current().FindSystem<RoutineScheduler>()) s->Stop(c.id);
}

void Behaviour::StopAllCoroutines() {
    // Without a current engine the flag stays set, as nothing was stopped.
    if (!mayHaveRoutines) return;
    if (Engine* e = Engine::CurrentOrNull()) {
        if (auto* s = e->FindSystem<RoutineScheduler>()) s->StopAll(this);
        // Every routine of this component is stopped (a running one ends when it next yields).
        mayHaveRoutines = false;
    }
}

int Behaviour::RunningCoroutines() const {
    if (!mayHaveRoutines) return 0;
    auto* s = Engine::Current().FindSystem<RoutineScheduler>();
    return s ? s->Count(this) : 0;
}

bool Behaviour::IsRunning(Coroutine c) const {
    if (!mayHaveRoutines) return false;
    auto* s = Engine::Current().FindSystem<RoutineScheduler>();
    return s && c.id && s->IsRunning(c.id);
}

}  // namespace rb
