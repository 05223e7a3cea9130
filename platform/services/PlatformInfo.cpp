/*
 * Answers which platform the game runs on from compile-time macros, unless an override in the
 * shared state says otherwise. The Android level builds on Current(), so an overridden platform
 * also decides whether a level is given at all; the editor flag is independent of both.
 */
#include "services/PlatformInfo.h"

#if defined(__ANDROID__) && __has_include(<android/api-level.h>)
#include <android/api-level.h>
#endif
#if defined(__APPLE__) && __has_include(<TargetConditionals.h>)
#include <TargetConditionals.h>
#endif

namespace rb {
namespace {
struct State {
    std::optional<RuntimePlatform> override;
    std::optional<int> sdk;
    bool editor = false;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

RuntimePlatform PlatformInfo::Built() {
#if defined(__EMSCRIPTEN__)
    return RuntimePlatform::Web;
#elif defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
    return RuntimePlatform::IPhone;
#else
    return RuntimePlatform::Desktop;
#endif
}

RuntimePlatform PlatformInfo::Current() {
    return S().override.value_or(Built());
}

void PlatformInfo::SetOverride(std::optional<RuntimePlatform> platform) {
    S().override = platform;
}

const char* PlatformInfo::Name(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::Android:
            return "Android";
        case RuntimePlatform::IPhone:
            return "IPhone";
        case RuntimePlatform::Desktop:
            return "Desktop";
        case RuntimePlatform::Web:
            return "Web";
    }
    return "?";
}

int PlatformInfo::AndroidSdkInt() {
    // The platform is checked before the level override, so on a desktop build a pretended level
    // of 30 shows only when the platform is overridden to Android as well.
    if (Current() != RuntimePlatform::Android) return -1;
    if (S().sdk) return *S().sdk;
#if defined(__ANDROID__) && __has_include(<android/api-level.h>)
    return android_get_device_api_level();
#else
    return -1;
#endif
}

void PlatformInfo::SetAndroidSdkOverride(std::optional<int> sdk) {
    S().sdk = sdk;
}

bool PlatformInfo::IsEditor() {
    return S().editor;
}

void PlatformInfo::SetEditor(bool editor) {
    S().editor = editor;
}

void PlatformInfo::ResetForTests() {
    S() = State{};
}

}  // namespace rb
