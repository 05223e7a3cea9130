/*
 * Fires lists of event callbacks, on the spot or after a wait. UIEvents::Invoke walks its entries
 * in order and calls the undelayed ones itself, while a delayed one becomes a coroutine on the
 * shared UIEventsMono that Runner() finds or creates. That coroutine holds its own copies of the
 * entry's data and a reference to the requesting object, which it looks up again once the wait is
 * over. The enable, disable and loop components pass their own game object as the requester.
 */
#include "game/common/UIEvents.h"

#include <sstream>

#include "core/Random.h"

namespace {

// The number's default text: 0.5, 2, 1.25.
std::string Number(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// UIEvents

void UIEvents::Invoke(rb::GameObject* reqGO) const {
    for (const UIEvent& e : events) {
        if (e.ev.empty() || e.disable) continue;
        // Delay 0 takes the direct path, where randomDelay, delayByFrame and invokeOnlyIfActive
        // are not looked at. The call finishes before the next entry is reached, so undelayed
        // entries keep their list order.
        if (e.delay == 0) {
            e.ev.Invoke(reqGO);
            continue;
        }
        UIEventsMono& runner = UIEventsMono::Runner();
        runner.StartCoroutine(runner.InvokeUIEventWithDelay(e.ev, e.delay, e.randomDelay, e.delayByFrame,
                                                            rb::Ref<rb::GameObject>(reqGO),
                                                            e.invokeOnlyIfActive));
    }
}

// Entry 3 with delay 0.5, randomDelay {1, 2}, method Show and parameters 5 and true gives "3.
// 0.5 [1,2] Show (5,true)  [Type]", Type being the target's type name. From index 10 on the dot is
// left out.
std::string UIEvents::Label(size_t index, const UIEvent& e) {
    std::string s = std::to_string(index);
    if (index < 10) s += ". ";
    s += "  ";
    if (e.disable) s += "X ";
    if (e.delay > 0) s += Number(e.delay) + " ";
    if (!e.randomDelay.empty()) {
        s += "[" + Number(e.randomDelay[0]) + "," + Number(e.randomDelay.size() > 1 ? e.randomDelay[1] : 0) +
             "] ";
    }
    s += e.ev.method + " (";
    for (size_t i = 0; i < e.ev.parameters.size(); ++i) {
        // A value text stops where a type suffix in parentheses begins.
        std::string v = e.ev.parameters[i];
        if (size_t cut = v.find(" ("); cut != std::string::npos) v.resize(cut);
        s += v;
        if (i + 1 < e.ev.parameters.size()) s += ",";
    }
    s += ")  [" + e.ev.TargetTypeName() + "]";
    return s;
}

// A label contains the entry's index, so reordering, inserting or removing entries makes the
// labels stale until this runs again.
void UIEvents::UpdateLabels() {
    for (size_t i = 0; i < events.size(); ++i) events[i].label = Label(i, events[i]);
}

// ---------------------------------------------------------------------------------------------
// UIEventsMono

rb::Ref<UIEventsMono>& UIEventsMono::Slot() {
    // A function-local static is built on first use, so the slot does not depend on the order in
    // which source files initialise their globals.
    static rb::Ref<UIEventsMono> slot;
    return slot;
}

// Only looks the runner up: the result is null while none is registered. Runner() is the call that
// creates one.
UIEventsMono* UIEventsMono::instance() {
    return Slot().get();
}

UIEventsMono& UIEventsMono::Runner() {
    if (UIEventsMono* r = Slot().get()) return *r;
    rb::GameObject& go = rb::ActiveScene().CreateGameObject("UIEventsMonoInstance");
    UIEventsMono& r = go.AddComponent<UIEventsMono>();
    // Registered here explicitly, so that the next Runner() call finds this component instead of
    // creating another object.
    Slot() = rb::Ref<UIEventsMono>(&r);
    return r;
}

void UIEventsMono::OnEnable() {
    Slot() = rb::Ref<UIEventsMono>(this);
}

void UIEventsMono::OnDisable() {
    // Clears the slot only if this component still holds it. If A is enabled and then B, B owns
    // the slot, and disabling A must leave B registered.
    if (Slot().get() == this) Slot() = {};
}

// The parameters are taken by value because they live in the coroutine across its waits, when the
// list they came from may have changed or gone. A randomDelay with fewer than two values falls
// back to the fixed delay, and a negative delay without a random range waits for no time at all.
rb::Routine UIEventsMono::InvokeUIEventWithDelay(EventDelegate eventDelegate, float delay,
                                                 std::vector<float> randomDelay, bool delayByFrame,
                                                 rb::Ref<rb::GameObject> reqGO, bool invokeOnlyIfActive) {
    if (randomDelay.size() >= 2) {
        if (rb::Time::timeScale() == 1) {
            co_await rb::WaitForSeconds(rb::Random::Range(randomDelay[0], randomDelay[1]) *
                                        rb::Time::timeScale());
        } else {
            const float since = rb::Time::realtimeSinceStartup();
            while (rb::Time::realtimeSinceStartup() - since <
                   rb::Random::Range(randomDelay[0], randomDelay[1]))
                co_await rb::NextFrame();
        }
    } else if (delay > 0) {
        // The time scale is tested once, as the wait begins; a later change does not switch a
        // running wait to the other clock. The other branch polls the real-time clock once per
        // frame, so it also ends while the time scale is 0.
        if (rb::Time::timeScale() == 1) {
            co_await rb::WaitForSeconds(delay * rb::Time::timeScale());
        } else {
            const float since = rb::Time::realtimeSinceStartup();
            while (rb::Time::realtimeSinceStartup() - since < delay) co_await rb::NextFrame();
        }
    }
    // The wait for the end of the frame comes on top of any delay, and before the activity test,
    // so that test sees the object's state just before the call.
    if (delayByFrame) co_await rb::WaitForEndOfFrame();
    rb::GameObject* go = reqGO.get();
    // With invokeOnlyIfActive set, a null requester counts as inactive and the event is dropped.
    // Without it the event is invoked even when go is null.
    if (invokeOnlyIfActive && !(go && go->activeInHierarchy())) co_return;
    eventDelegate.Invoke(go);
}

rb::Routine UIEventsMono::invokeUIEventWithDelay(EventDelegate _ev, float _delay,
                                                 rb::Ref<rb::GameObject> _reqAlive) {
    // Noted before the wait, because afterwards a null get() could not tell a destroyed object
    // from one that was never given.
    const bool gated = static_cast<bool>(_reqAlive);
    co_await rb::WaitForSeconds(_delay);
    rb::GameObject* go = _reqAlive.get();
    // A required object that has been destroyed meanwhile counts as inactive.
    if (gated && !(go && go->activeInHierarchy())) co_return;
    _ev.Invoke(go);
}

// ---------------------------------------------------------------------------------------------
// On enable, on disable

void ExecuteFunctionsOnEnable::OnEnable() {
    if (delayInvokeByFrames <= 0) {
        functionsToRun.Invoke(&gameObject());
        return;
    }
    StartCoroutine(Run(delayInvokeByFrames));
}

rb::Routine ExecuteFunctionsOnEnable::Run(int frames) {
    for (int i = 0; i < frames; ++i) co_await rb::WaitForEndOfFrame();
    functionsToRun.Invoke(&gameObject());
}

// Delayed entries outlive this call on the shared runner. Those with invokeOnlyIfActive run only
// if the object is active when their delay ends.
void ExecuteFunctionsOnDisable::OnDisable() {
    functionsToRun.Invoke(&gameObject());
}

// ---------------------------------------------------------------------------------------------
// FunctionsLoop

void FunctionsLoop::OnEnable() {
    if (startOnEnable) StartEventsLoop();
}

void FunctionsLoop::StartEventsLoop() {
    if (!gameObject().activeInHierarchy()) return;
    loopRoutine = StartCoroutine(Loop());
}

void FunctionsLoop::StopEventsLoop() {
    // Delayed entries already handed to the shared runner are coroutines of that component, not of
    // this one, so stopping the loop does not recall them.
    StopAllCoroutines();
    loopRoutine = {};
}

void FunctionsLoop::UpdateFunctionNames() {
    for (EventsWithWait& g : eventsArrayWithWait) g.events.UpdateLabels();
}

rb::Routine FunctionsLoop::Loop() {
    if (initialDelay.size() >= 2)
        co_await rb::WaitForSeconds(rb::Random::Range(initialDelay[0], initialDelay[1]));
    // With no groups there is nothing to pause on: the loop ends instead of spinning.
    if (eventsArrayWithWait.empty()) co_return;
    size_t i = 0;
    for (;;) {
        // The size is read again on each pass, so groups may be added or removed during a pause.
        // The loop flag is read only after the last group's pause, so clearing it lets the current
        // round finish.
        if (i >= eventsArrayWithWait.size()) {
            if (!loop) co_return;
            i = 0;
        }
        const EventsWithWait& g = eventsArrayWithWait[i];
        g.events.Invoke(&gameObject());
        // A waitTime of {2} gives the range 2 to 2, a fixed pause, and an empty one gives 0 to 0.
        // Both bounds are copied before the pause, so g, a reference into the list, is not used
        // after it.
        const float lo = g.waitTime.empty() ? 0 : g.waitTime[0];
        const float hi = g.waitTime.size() > 1 ? g.waitTime[1] : lo;
        if (rb::Time::timeScale() == 1) {
            co_await rb::WaitForSeconds(rb::Random::Range(lo, hi));
        } else {
            const float since = rb::Time::realtimeSinceStartup();
            while (rb::Time::realtimeSinceStartup() - since < rb::Random::Range(lo, hi))
                co_await rb::NextFrame();
        }
        ++i;
    }
}
