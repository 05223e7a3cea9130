#pragma once
// The UI keeps its hit list (the raycast targets with their screen corners) between queries and
// makes it again only when something a hit may depend on has changed. Transforms count their own
// changes once the list watches them (the targets and what lies above them, see
// Transform::WatchPose); the UI components count the rest here: a rectangle's layout values, a
// canvas's scale, a group's raycast flags, a target or group or mask coming, going, or being
// switched on or off.
#include "core/Component.h"
#include "core/Transform.h"

namespace rb {

inline void NoteUiChange() {
    Transform::NoteWatchedChange();
}

// A change of `c` that matters only when it lies on the way from a canvas to a target.
inline void NoteUiChangeAt(const Component& c) {
    if (c.attached() && c.transform().poseIsWatched()) NoteUiChange();
}

}  // namespace rb
