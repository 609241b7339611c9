// Test helper: spins (yielding) until a condition holds, failing the test instead of hanging when it
// never does. The limit is a safeguard against deadlock, not a measure of speed.
#pragma once

#include <chrono>
#include <thread>

namespace shelltest {

template <class Condition> bool WaitUntil(Condition condition) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::yield();
    }
    return true;
}

} // namespace shelltest
