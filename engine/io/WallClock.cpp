// The system clock, or a fixed time set by a test.
#include "engine/io/WallClock.h"

#include <atomic>
#include <chrono>

namespace engine {
namespace {

std::atomic<bool> g_fixed{false};
std::atomic<int64_t> g_fixedMs{0};

} // namespace

int64_t WallClock::NowMs() {
    if (g_fixed.load())
        return g_fixedMs.load();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void WallClock::Set(int64_t millisecondsSinceEpoch) {
    g_fixedMs.store(millisecondsSinceEpoch);
    g_fixed.store(true);
}

void WallClock::Advance(int64_t milliseconds) {
    g_fixedMs.fetch_add(milliseconds);
}

void WallClock::UseSystemClock() {
    g_fixed.store(false);
}

} // namespace engine
