// Ends a web request that has stalled: when no body byte has arrived for StallSeconds() of real time
// (from the send, or from the last byte), the request is aborted and ends like a transport error, so
// that no download waits for ever. Holds no request; the owner checks once per frame. Main thread.
#pragma once

#include <chrono>
#include <cstdint>

namespace engine {
class WebRequest;
}

namespace shell {

class StallGuard {
public:
    static constexpr double kDefaultStallSeconds = 30.0;
    // The stall limit of every download of the update subsystem (tests shorten it).
    static double StallSeconds();
    static void SetStallSeconds(double seconds);

    StallGuard();
    // Aborts the request (logging why) when it is still running and has received nothing for the
    // stall limit; returns whether it did.
    bool Check(engine::WebRequest& request);

private:
    uint64_t m_lastBytes = 0;
    std::chrono::steady_clock::time_point m_lastChange;
};

} // namespace shell
