// The update test fixture.
#include "tests/update/UpdateTest.h"

#include "engine/io/Folders.h"
#include "update/Md5Stream.h"
#include "update/StallGuard.h"
#include "update/UpdateTypes.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace shelltest {

// Gives update tests a world to run in and drives it frame by frame against the real clock. The
// constructor hooks web.Poll() into the NativeMessages phase, so requests are polled as RunUntil
// steps frames; RunFor is RunUntil with a time condition. The file helpers treat content as raw
// bytes, so what a test writes, reads back and hashes stays comparable.
std::string Md5Hex(const std::string& bytes) {
    shell::Md5Stream md5;
    md5.Update(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return md5.HexDigest();
}

UpdateTest::UpdateTest() {
    shell::RegisterUpdateTypes();
    m_pollHandler = world->AddPhaseHandler(engine::FramePhase::NativeMessages,
                                           engine::PhaseOrder::WebRequests, [this] { web.Poll(); });
    std::filesystem::create_directories(DataFolder());
}

UpdateTest::~UpdateTest() {
    // The stall limit is static, so a value set by one test would otherwise carry over into the
    // next.
    shell::StallGuard::SetStallSeconds(shell::StallGuard::kDefaultStallSeconds);
    world.reset(); // scene objects dispose their requests before the system goes
}

bool UpdateTest::RunUntil(const std::function<bool()>& done, double deadlineSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(deadlineSeconds);
    // The condition is tested before the deadline, so one that already holds returns true without
    // running a frame.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        Frame();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}

void UpdateTest::RunFor(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The five spare seconds let the loop end through its condition, not the deadline.
    RunUntil([&] { return std::chrono::steady_clock::now() > end; }, seconds + 5);
}

std::filesystem::path UpdateTest::DataFolder() const {
    return engine::AppFolders::PersistentDataPath();
}

std::string UpdateTest::ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A file that can't be opened yields an empty string, the same as an empty file.
    text << in.rdbuf();
    return text.str();
}

void UpdateTest::WriteFile(const std::filesystem::path& path, const std::string& content) {
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the content is written out
    // before the function returns.
    std::ofstream(path, std::ios::binary) << content;
}

std::string UpdateTest::RandomBytes(size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator() & 0xff);
    return bytes;
}

shellcdn::Rule UpdateTest::RuleFor(std::string pattern) {
    shellcdn::Rule rule;
    rule.pattern = std::move(pattern);
    return rule;
}

} // namespace shelltest
