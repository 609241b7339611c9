// Engine.Time: frame time of the current world. Main thread.
#include "engine/core/Time.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/CoreBindings.h"

namespace engine::script {

// Exposes the engine's clock readings to scripts as static properties, each read going to the
// matching Time function. Only fixedDeltaTime and timeScale have setters. frameCount is converted
// to double, which holds whole numbers exactly up to 2^53.
void OpenTimeBinding(Bindings& bindings) {
    bindings.Static("Engine", "Time")
        .StaticProperty("deltaTime", &Time::DeltaTime)
        .StaticProperty("unscaledDeltaTime", &Time::UnscaledDeltaTime)
        .StaticProperty("fixedDeltaTime", &Time::FixedDeltaTime, &Time::SetFixedDeltaTime)
        .StaticProperty("time", &Time::TimeSinceStart)
        .StaticProperty("unscaledTime", &Time::UnscaledTime)
        .StaticProperty("realtimeSinceStartup", &Time::RealtimeSinceStartup)
        .StaticProperty("fixedTime", &Time::FixedTime)
        .StaticProperty("timeScale", &Time::TimeScale, &Time::SetTimeScale)
        .StaticProperty("frameCount", [] { return static_cast<double>(Time::FrameCount()); })
        .StaticProperty("inFixedTimeStep", &Time::InFixedTimeStep);
}

} // namespace engine::script
