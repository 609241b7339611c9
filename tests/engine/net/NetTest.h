// Helpers for the web request tests: a fixture with the in-process dev resource server and a web
// request system, a frame loop that polls until a request ends, and test data.
#pragma once

#include "engine/net/DownloadHandlerBuffer.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestSystem.h"
#include "tests/support/DevCdn.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <thread>

namespace nettest {

// Far beyond any answer the tests wait for; reaching it is a failure, not a measurement.
constexpr auto kDeadline = std::chrono::seconds(30);

// Polls once per simulated frame until `done()` holds or the deadline passes.
template <class Condition> bool PollUntil(engine::WebRequestSystem& system, Condition done) {
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        system.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline bool PollUntilDone(engine::WebRequestSystem& system, const engine::WebRequest& request) {
    return PollUntil(system, [&] { return request.IsDone(); });
}

inline std::string RandomBytes(size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator() & 0xff);
    return bytes;
}

inline std::string BodyOf(const engine::WebRequest& request) {
    auto* buffer = dynamic_cast<engine::DownloadHandlerBuffer*>(request.GetDownloadHandler());
    return buffer ? buffer->Text() : std::string();
}

inline shellcdn::Rule RuleFor(std::string pattern) {
    shellcdn::Rule rule;
    rule.pattern = std::move(pattern);
    return rule;
}

class WebRequestTest : public ::testing::Test {
protected:
    // Sends a buffered GET and polls it to its end.
    std::unique_ptr<engine::WebRequest> Fetch(const std::string& url, int timeoutSeconds = 0) {
        auto request = engine::WebRequest::Get(url);
        request->SetTimeout(timeoutSeconds);
        request->SendWebRequest(system);
        EXPECT_TRUE(PollUntilDone(system, *request)) << url;
        return request;
    }

    // Declared first so it outlives the system: the system closes its connections first.
    shelltest::DevCdn cdn;
    engine::WebRequestSystem system;
};

} // namespace nettest
