#pragma once
// Animator: the named parameters of an object's animation (triggers and booleans). Components that
// play an animation listen to it (onTrigger) instead of each holding its own switch, so a designer
// fires "Tap" on a hand from scene data and the hand's own motion answers.
#include <functional>
#include <string>
#include <vector>

#include "core/Core.h"
#include "routine/Behaviour.h"

class Animator : public rb::Script<Animator> {
  public:
    // Called with the trigger's name each time one is fired.
    std::function<void(const std::string&)> onTrigger;
    // Every trigger fired so far, oldest first (the last few matter; the list is capped).
    std::vector<std::string> firedTriggers;

    void SetTrigger(const std::string& name) {
        if (firedTriggers.size() >= 16) firedTriggers.erase(firedTriggers.begin());
        firedTriggers.push_back(name);
        if (onTrigger) onTrigger(name);
    }
    // Copies keep no listener: the copied object wires its own.
    void RemapReferences(const rb::CloneMap&) override { onTrigger = nullptr; }
};
