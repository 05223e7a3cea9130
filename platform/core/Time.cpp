/*
 * Reads and sets the clock of the current engine. With no engine, every call shares one fallback
 * TimeState instead, which starts from the struct's defaults and keeps what the setters write.
 */
#include "core/Time.h"

#include "core/Engine.h"

namespace rb {
namespace {
TimeState& Clock() {
    static TimeState fallback;
    Engine* e = Engine::CurrentOrNull();
    return e ? e->Clock() : fallback;
}
}  // namespace

float Time::time() {
    // The sum stays in double and is narrowed only here.
    return static_cast<float>(Clock().time);
}
float Time::deltaTime() {
    return Clock().deltaTime;
}
float Time::unscaledDeltaTime() {
    return Clock().unscaledDeltaTime;
}
float Time::unscaledTime() {
    return static_cast<float>(Clock().unscaledTime);
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(Clock().unscaledTime);
}
float Time::timeScale() {
    return Clock().timeScale;
}
void Time::SetTimeScale(float scale) {
    // A negative scale is stored as 0.
    Clock().timeScale = scale < 0 ? 0 : scale;
}
float Time::fixedDeltaTime() {
    return Clock().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float dt) {
    // Zero or a negative step is ignored, leaving the previous one in force.
    if (dt > 0) Clock().fixedDeltaTime = dt;
}
int Time::frameCount() {
    return Clock().frameCount;
}
int Time::targetFrameRate() {
    return Clock().targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
    Clock().targetFrameRate = fps;
}

}  // namespace rb
