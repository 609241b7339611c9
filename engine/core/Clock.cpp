// Real clock over std::chrono::steady_clock.
#include "engine/core/Clock.h"

#include <chrono>
#include <thread>

namespace engine {

// Measures time as the steady clock's distance from its reading at construction, so Now() starts
// near zero and ignores wall-clock changes.
static double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

RealClock::RealClock() : m_origin(SteadySeconds()) {}

double RealClock::Now() const {
    return SteadySeconds() - m_origin;
}

void RealClock::SleepUntil(double seconds) {
    double wait = seconds - Now();
    // A target already reached returns at once.
    if (wait > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

} // namespace engine
