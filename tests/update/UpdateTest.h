// Test fixture of the update subsystem: a fresh engine world (EngineTest) with a web request system
// polled once per frame, the in-process dev resource server, the update types registered, and frame
// loops that run until a condition holds (a real-time deadline guards every loop).
#pragma once

#include "engine/net/WebRequestSystem.h"
#include "tests/support/DevCdn.h"
#include "tests/support/EngineTest.h"

#include <filesystem>
#include <functional>
#include <random>
#include <string>

namespace shelltest {

// MD5 of the bytes, 32 lower-case hexadecimal digits.
std::string Md5Hex(const std::string& bytes);

class UpdateTest : public EngineTest {
protected:
    UpdateTest();
    ~UpdateTest() override;

    // Runs frames (with a short real sleep, so transfers move) until done() holds; false when the
    // deadline (real seconds) passed first.
    bool RunUntil(const std::function<bool()>& done, double deadlineSeconds = 20.0);
    // Runs frames for this many real seconds.
    void RunFor(double seconds);

    std::filesystem::path DataFolder() const;
    static std::string ReadFile(const std::filesystem::path& path);
    static void WriteFile(const std::filesystem::path& path, const std::string& content);
    static std::string RandomBytes(size_t size, unsigned seed);
    static shellcdn::Rule RuleFor(std::string pattern);

    DevCdn cdn;
    engine::WebRequestSystem web;

private:
    int m_pollHandler = 0;
};

} // namespace shelltest
