// Time reads the current world's time state.
#include "engine/core/Time.h"

#include "engine/core/World.h"

namespace engine {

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
    if (seconds > 0)
        T().fixedDeltaTime = seconds;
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
    T().timeScale = scale < 0 ? 0 : scale;
}
int64_t Time::FrameCount() {
    return T().frameCount;
}
bool Time::InFixedTimeStep() {
    return T().inFixedStep;
}

} // namespace engine
