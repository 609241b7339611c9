// The wall clock: milliseconds since 1970-01-01 00:00 UTC, the one way the engine and the app read
// the calendar time (log stamps, date-named files, ages of downloads). Tests can fix it. Any thread.
#pragma once

#include <cstdint>
#include <ctime>

namespace engine {

class WallClock {
public:
    // Now, in milliseconds since the epoch (the system clock unless fixed).
    static int64_t NowMs();
    // Now, in whole seconds since the epoch, for the C calendar functions.
    static std::time_t NowSeconds() { return static_cast<std::time_t>(NowMs() / 1000); }
    // Fixes the clock at the given time until UseSystemClock (tests).
    static void Set(int64_t millisecondsSinceEpoch);
    // Moves a fixed clock on (tests); no effect on the system clock.
    static void Advance(int64_t milliseconds);
    static void UseSystemClock();
};

} // namespace engine
