// Stall detection on the real clock.
#include "update/StallGuard.h"

#include "engine/log/Log.h"
#include "engine/net/WebRequest.h"

#include <string>

namespace shell {
namespace {
// Shared by all guards and read at each Check, so a new limit also applies to requests already
// running.
double g_stallSeconds = StallGuard::kDefaultStallSeconds;
}

double StallGuard::StallSeconds() {
    return g_stallSeconds;
}
void StallGuard::SetStallSeconds(double seconds) {
    g_stallSeconds = seconds > 0 ? seconds : kDefaultStallSeconds;
}

StallGuard::StallGuard() : m_lastChange(std::chrono::steady_clock::now()) {}

bool StallGuard::Check(engine::WebRequest& request) {
    if (request.IsDone() || request.IsDisposed())
        return false;
    const auto now = std::chrono::steady_clock::now();
    // Progress restarts the clock. With a limit of 30 s and the last change at second 10, a check
    // at second 39 passes and one at second 40 aborts.
    if (request.DownloadedBytes() != m_lastBytes) {
        m_lastBytes = request.DownloadedBytes();
        m_lastChange = now;
        return false;
    }
    if (std::chrono::duration<double>(now - m_lastChange).count() < g_stallSeconds)
        return false;
    engine::Log::Warning("AppUpdateAndDownload>> no data for " +
                         std::to_string(static_cast<int>(g_stallSeconds)) +
                         " s, giving up: " + request.Url());
    // Aborting lets the owner's wait end through its usual IsDone test.
    request.Abort();
    return true;
}

} // namespace shell
