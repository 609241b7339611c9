// Time reads the current world's time state.
#include "engine/core/Time.h"

#include "engine/core/World.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

// Passes each call on to the time state or clock of whichever world is current, so no time is kept
// here, and has the two setters refuse or clamp values out of range.
static TimeState& T() {
    return World::Current().TimeData();
}

float Time::DeltaTime() {
    return T().deltaTime;
}
float Time::UnscaledDeltaTime() {
    return T().unscaledDeltaTime;
}
float Time::FixedDeltaTime() {
    return T().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float seconds) {
    // Written as a negated test so that NaN, for which the comparison is false, is refused too. A
    // finite 20 passes and is then clamped to 10.
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        Log::Error("Time.fixedDeltaTime must be a positive number of seconds (not " +
                   std::to_string(seconds) + ").");
        return;
    }
    T().fixedDeltaTime = std::clamp(seconds, kMinFixedDeltaTime, kMaxFixedDeltaTime);
}
double Time::TimeSinceStart() {
    return T().time;
}
double Time::UnscaledTime() {
    return T().unscaledTime;
}
double Time::RealtimeSinceStartup() {
    return World::Current().GetClock().Now();
}
double Time::FixedTime() {
    return T().fixedTime;
}
float Time::TimeScale() {
    return T().timeScale;
}
void Time::SetTimeScale(float scale) {
    // NaN needs its own test because std::clamp would hand it back unchanged; infinity does not,
    // as it is clamped to 100.
    if (std::isnan(scale)) {
        Log::Error("Time.timeScale must be a number between 0 and " + std::to_string(int(kMaxTimeScale)) +
                   ".");
        return;
    }
    T().timeScale = std::clamp(scale, 0.0f, kMaxTimeScale);
}
int64_t Time::FrameCount() {
    return T().frameCount;
}
bool Time::InFixedTimeStep() {
    return T().inFixedStep;
}

} // namespace engine
