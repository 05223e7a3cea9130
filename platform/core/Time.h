#pragma once
// Engine clocks. Game logic reads only these: scaled game time (which a time scale of 0.01 slows to
// a crawl for pausing), the scaled and unscaled frame deltas, the real time since start (the sum of
// unscaled deltas, so that headless runs stay deterministic), the frame count and the target frame
// rate that the window backend honours.
namespace rb {

class Time {
  public:
    static float time();
    static float deltaTime();
    static float unscaledDeltaTime();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float dt);
    static int frameCount();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
};

struct TimeState {
    double time = 0;  // scaled game seconds
    double unscaledTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 1.0f / 60.0f;
    int frameCount = 0;
    int targetFrameRate = -1;
};

}  // namespace rb
