// Tween timing: from a position in time to the loop and the progress inside it, and the callbacks on
// the way.
#include "engine/tween/TweenCore.h"

#include "engine/core/World.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace engine::detail {

double TweenCore::FullDuration() const {
    if (loops < 0)
        return std::numeric_limits<double>::infinity();
    return delay + duration * loops;
}

void TweenCore::GoTo(double to, bool backward) {
    const double full = FullDuration();
    position = std::clamp(to, 0.0, full);
    if (!started) {
        if (backward || position < delay)
            return;
        started = true;
        Startup();
        Fire(onStart, "OnStart");
        if (killed)
            return;
    }
    const bool atEnd = position >= full;
    int loop = 0;
    double legTime = duration; // seconds into the current loop
    if (duration > 0 && !atEnd) {
        // A position on a loop boundary is the end of the loop before it, so that the end value of
        // every loop shows.
        const double elapsed = std::max(0.0, position - delay);
        loop = std::max(0, static_cast<int>(std::ceil(elapsed / duration)) - 1);
        if (loops >= 0)
            loop = std::min(loop, loops - 1);
        legTime = std::clamp(elapsed - loop * duration, 0.0, duration);
    } else {
        loop = std::max(loops, 1) - 1;
    }
    double progress = duration > 0 ? legTime / duration : 1.0;
    if (loopType == LoopType::Yoyo && loop % 2 == 1) {
        legTime = duration - legTime;
        progress = 1.0 - progress;
    }
    Apply(progress, legTime, loop);
    Fire(onUpdate, "OnUpdate");
    if (!atEnd)
        completed = false;
    else if (!backward && !completed && !killed) {
        completed = true;
        Fire(onComplete, "OnComplete");
    }
}

void TweenCore::GoToEnd() {
    double end = FullDuration();
    if (loops < 0) {
        double loopsDone = duration > 0 ? std::floor(std::max(0.0, position - delay) / duration) + 1 : 1;
        end = delay + duration * loopsDone;
    }
    GoTo(end, false);
    if (!completed && !killed) { // infinite loops end here too
        completed = true;
        Fire(onComplete, "OnComplete");
    }
}

void TweenCore::Rewind() {
    if (started && !Lost())
        Apply(0.0, 0.0, 0);
    position = 0;
    completed = false;
}

void TweenCore::MakeFrom(bool) {
    Log::Warning("Tween: From() applies to value tweens only; ignored.");
}

void TweenCore::Fire(const std::function<void()>& callback, const char* name) const {
    if (!callback)
        return;
    std::function<void()> call = callback; // the callback may replace itself while it runs
    World::Guard((std::string("Tween.") + name).c_str(), targetObject.GetObject(), call);
}

void TweenCore::Break(const char* what, const char* message) {
    broken = true;
    Log::Exception(message, std::string("  at Tween ") + what + " (the tween is killed)");
}

} // namespace engine::detail
