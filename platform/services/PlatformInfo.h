#pragma once
// The running platform's identity. Fixed when the program is built (a web build is Web, an Android
// build Android, an iOS build IPhone, everything else Desktop); tests override it. IsEditor() says
// whether the game runs inside an authoring tool (off unless a tool turns it on).
#include <optional>

namespace rb {

enum class RuntimePlatform { Android, IPhone, Desktop, Web };

class PlatformInfo {
  public:
    static RuntimePlatform Current();
    static RuntimePlatform Built();
    static void SetOverride(std::optional<RuntimePlatform> platform);
    static const char* Name(RuntimePlatform platform);

    // The Android API level (Build.VERSION.SDK_INT), read afresh on each call; -1 off Android.
    // Tests pretend a level with SetAndroidSdkOverride.
    static int AndroidSdkInt();
    static void SetAndroidSdkOverride(std::optional<int> sdk);

    static bool IsEditor();
    static void SetEditor(bool editor);

    static void ResetForTests();
};

}  // namespace rb
