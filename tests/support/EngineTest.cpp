// The engine test fixture.
#include "tests/support/EngineTest.h"

#include "engine/core/CoreTypes.h"
#include "engine/device/Device.h"
#include "engine/io/Folders.h"
#include "engine/io/PlayerPrefs.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace shelltest {

LogCapture::LogCapture() {
    // The listener holds this, so the capture must stay at its address until the destructor has
    // removed it.
    m_id = engine::Log::AddListener([this](const std::string& m, const std::string& st, engine::LogType t) {
        m_lines.push_back({t, m, st});
    });
}

LogCapture::~LogCapture() {
    engine::Log::RemoveListener(m_id);
}

// Matches any part of the message, so an empty text counts every line of the type.
int LogCapture::Count(engine::LogType type, const std::string& contains) const {
    int n = 0;
    for (auto& l : m_lines)
        if (l.type == type && l.message.find(contains) != std::string::npos)
            ++n;
    return n;
}

bool LogCapture::Contains(const std::string& text) const {
    for (auto& l : m_lines)
        if (l.message.find(text) != std::string::npos)
            return true;
    return false;
}

TempDir::TempDir() {
    // A name no other folder has, even one an earlier run left behind.
    std::string pattern = (std::filesystem::temp_directory_path() / "shell-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder: " + std::string(std::strerror(errno)));
    m_path = pattern;
}

TempDir::~TempDir() {
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

EngineTest::EngineTest() {
    engine::RegisterCoreTypes();
    // The folders are reset and pointed into this test's own temporary folder before the
    // preferences are loaded, so that nothing carries over from the test before.
    engine::AppFolders::Reset();
    engine::AppFolders::SetPackagePath((temp.Path() / "app").string());
    engine::AppFolders::SetPersistentDataPath((temp.Path() / "data").string());
    engine::AppFolders::SetTemporaryCachePath((temp.Path() / "cache").string());
    engine::Device::Reset();
    engine::PlayerPrefs::Load();
    auto manual = std::make_unique<engine::ManualClock>();
    // The raw pointer is taken before the move. From then on the world owns the clock, so clock is
    // valid only as long as world is.
    clock = manual.get();
    world = std::make_unique<engine::World>(std::move(manual));
    world->SetTargetFrameRate(0);
}

EngineTest::~EngineTest() {
    // The world goes first, so whatever runs while its objects are torn down still finds this
    // test's folders and device.
    world.reset();
    engine::AppFolders::Reset();
    engine::Device::Reset();
}

void EngineTest::Frame(double dt) {
    // The clock moves before the step, so the step already sees the new time.
    clock->Advance(dt);
    world->Step();
}

void EngineTest::Frames(int count, double dt) {
    for (int i = 0; i < count; ++i)
        Frame(dt);
}

static std::filesystem::path FromEnv(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    // The fallback is for an unset variable only: one set to an empty text gives an empty path.
    return v ? v : fallback;
}

std::filesystem::path SourceDir() {
    return FromEnv("SHELL_SOURCE_DIR", ".");
}
std::filesystem::path BinaryDir() {
    return FromEnv("SHELL_BINARY_DIR", ".");
}

} // namespace shelltest
