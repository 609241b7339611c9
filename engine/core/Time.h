// Frame time as the engine reports it: scaled and unscaled delta, time since start, the fixed step,
// time scale and frame count. The state lives in the world; Time reads the current world. Main thread.
#pragma once

#include <cstdint>

namespace engine {

// Limits that keep a frame finite whatever a script sets: the time scale is clamped to
// [0, kMaxTimeScale], the fixed step to [kMinFixedDeltaTime, kMaxFixedDeltaTime], and a frame runs at
// most kMaxFixedStepsPerFrame fixed steps (time beyond them is dropped, as after a long stall).
inline constexpr float kMaxTimeScale = 100.0f;
inline constexpr float kMinFixedDeltaTime = 0.0001f;
inline constexpr float kMaxFixedDeltaTime = 10.0f;
inline constexpr int kMaxFixedStepsPerFrame = 100;

struct TimeState {
    double time = 0; // scaled seconds since start (fixedTime inside fixed steps)
    double unscaledTime = 0;
    double realtimeSinceStartup = 0;
    float deltaTime = 0; // scaled; the fixed delta inside fixed steps
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    double fixedTime = 0;
    double fixedUnscaledTime = 0;
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;
    int64_t frameCount = 0;
    bool inFixedStep = false;
    double frameStartReal = 0; // clock reading at the start of the current frame
    double fixedAccumulator = 0;
};

class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static double TimeSinceStart(); // scaled
    static double UnscaledTime();
    static double RealtimeSinceStartup(); // live reading of the clock
    static double FixedTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static int64_t FrameCount();
    static bool InFixedTimeStep();
};

} // namespace engine
