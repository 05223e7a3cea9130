#pragma once
// Stand-in for the rate-the-app prompt: Request() shows the prompt now, whatever its own display
// conditions would say. Each request is logged and counted. Headless (the default) nothing is
// shown; otherwise the prompt stays up (IsShowing) until the UI calls Close().
namespace rb {

class RatePrompt {
  public:
    static void Request();
    static int RequestCount();
    static bool IsShowing();
    // The flag IsShowing() reads, for a view that follows it every frame.
    static const bool& ShowingFlag();
    static void Close();
    static void SetHeadless(bool headless);
    static bool Headless();
    static void ResetForTests();
};

}  // namespace rb
