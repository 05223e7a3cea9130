/*
 * Keeps one flag for the whole process, on until SetBuilt changes it.
 */
#include "game/scene/DrawnLooks.h"

namespace {
bool built = true;
}  // namespace

void DrawnLooks::SetBuilt(bool on) {
    built = on;
}

bool DrawnLooks::Built() {
    return built;
}
