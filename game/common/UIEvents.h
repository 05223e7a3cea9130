#pragma once
// Delayed event lists: callbacks from scene data, each with its own delay, run when an object is
// enabled (ExecuteFunctionsOnEnable), disabled (ExecuteFunctionsOnDisable) or over and over with
// random pauses (FunctionsLoop). An entry with delay 0 runs at once; any other entry runs on the
// shared runner UIEventsMono (made on demand as "UIEventsMonoInstance"), so it carries on after
// the object that started it has gone inactive; invokeOnlyIfActive is what stops a late callback
// on an object that is no longer active. Under a time scale other than 1 (pause, slow motion)
// delays count in real time.
#include <string>
#include <vector>

#include "core/Core.h"
#include "game/common/EventDelegate.h"
#include "routine/Behaviour.h"

// A plain list that editor tooling shows reorderable; nothing at run time treats it specially.
template <class T>
struct ReorderableList {
    std::vector<T> List;
};
using ReorderableEventList = ReorderableList<EventDelegate>;

class UIEvents {
  public:
    struct UIEvent {
        std::string label;
        bool disable = false;
        EventDelegate ev;
        float delay = 0;
        bool delayByFrame = false;
        // Empty, or [min, max]: a random delay instead of `delay` (only when `delay` is not 0).
        std::vector<float> randomDelay;
        bool invokeOnlyIfActive = true;
    };
    std::vector<UIEvent> events;

    // Runs every entry in order; `reqGO` gates the delayed ones and is the default target.
    void Invoke(rb::GameObject* reqGO) const;
    // Rebuilds every entry's label.
    void UpdateLabels();
    static std::string Label(size_t index, const UIEvent& e);
};

class UIEventsMono : public rb::Script<UIEventsMono> {
  public:
    // The runner in use; made on demand.
    static UIEventsMono* instance();
    static UIEventsMono& Runner();

    rb::Routine InvokeUIEventWithDelay(EventDelegate eventDelegate, float delay,
                                       std::vector<float> randomDelay, bool delayByFrame,
                                       rb::Ref<rb::GameObject> reqGO, bool invokeOnlyIfActive);
    // Waits `_delay` seconds of game time, then invokes unless `_reqAlive` is given and inactive.
    rb::Routine invokeUIEventWithDelay(EventDelegate _ev, float _delay, rb::Ref<rb::GameObject> _reqAlive);

    void OnEnable() override;
    void OnDisable() override;

  private:
    static rb::Ref<UIEventsMono>& Slot();
};

class ExecuteFunctionsOnEnable : public rb::Script<ExecuteFunctionsOnEnable> {
  public:
    int delayInvokeByFrames = 0;
    UIEvents functionsToRun;

    void OnEnable() override;
    void UpdateFunctionNames() { functionsToRun.UpdateLabels(); }

  private:
    rb::Routine Run(int frames);
};

class ExecuteFunctionsOnDisable : public rb::Script<ExecuteFunctionsOnDisable> {
  public:
    UIEvents functionsToRun;

    void OnDisable() override;
    void UpdateFunctionNames() { functionsToRun.UpdateLabels(); }
};

class FunctionsLoop : public rb::Script<FunctionsLoop> {
  public:
    struct EventsWithWait {
        UIEvents events;
        // [min, max]: the random pause after this group.
        std::vector<float> waitTime{1, 1};
    };
    bool startOnEnable = false;
    bool loop = true;
    std::vector<float> initialDelay;
    std::vector<EventsWithWait> eventsArrayWithWait;

    void OnEnable() override;
    void StartEventsLoop();
    void StopEventsLoop();
    void UpdateFunctionNames();
    bool running() const { return IsRunning(loopRoutine); }

  private:
    rb::Routine Loop();
    rb::Coroutine loopRoutine;
};
