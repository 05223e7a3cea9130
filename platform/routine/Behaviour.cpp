#include "routine/Behaviour.h"

#include "core/GameObject.h"
#include "core/Log.h"
#include "routine/RoutineScheduler.h"

namespace rb {

Behaviour::~Behaviour() {
    if (Engine* e = Engine::CurrentOrNull())
        if (auto* s = e->FindSystem<RoutineScheduler>()) s->StopAll(this);
}

Coroutine Behaviour::StartCoroutine(Routine routine) {
    if (!isActiveAndEnabled() || destroyPending()) {
        Log::Error("routine", "cannot start a routine on \"" + gameObject().name +
                                  "\": the component is not active and enabled");
        return {};
    }
    return Coroutine{RoutineScheduler::Get().Start(this, std::move(routine))};
}

void Behaviour::StopCoroutine(Coroutine c) {
    if (c.id)
        if (auto* s = Engine::Current().FindSystem<RoutineScheduler>()) s->Stop(c.id);
}

void Behaviour::StopAllCoroutines() {
    if (Engine* e = Engine::CurrentOrNull())
        if (auto* s = e->FindSystem<RoutineScheduler>()) s->StopAll(this);
}

int Behaviour::RunningCoroutines() const {
    auto* s = Engine::Current().FindSystem<RoutineScheduler>();
    return s ? s->Count(this) : 0;
}

bool Behaviour::IsRunning(Coroutine c) const {
    auto* s = Engine::Current().FindSystem<RoutineScheduler>();
    return s && c.id && s->IsRunning(c.id);
}

}  // namespace rb
