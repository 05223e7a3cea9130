#include "services/PlatformInfo.h"

#if defined(__APPLE__) && __has_include(<TargetConditionals.h>)
#include <TargetConditionals.h>
#endif

namespace rb {
namespace {
struct State {
    std::optional<RuntimePlatform> override;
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
