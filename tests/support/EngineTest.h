// Test fixture: a fresh engine world on a manual clock, a temporary folder removed afterwards (the
// app package, persistent data and cache folders point into it: temp/app, temp/data, temp/cache),
// device facts at their defaults, and a capture of every log line. Frames step through Frame().
#pragma once

#include "engine/core/World.h"
#include "engine/log/Log.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace shelltest {

// Collects log lines while alive.
class LogCapture {
public:
    struct Line {
        engine::LogType type;
        std::string message;
        std::string stackTrace;
    };
    LogCapture();
    ~LogCapture();
    const std::vector<Line>& Lines() const { return m_lines; }
    // Lines of this type whose message contains the text.
    int Count(engine::LogType type, const std::string& contains = {}) const;
    bool Contains(const std::string& text) const;
    void Clear() { m_lines.clear(); }

private:
    int m_id;
    std::vector<Line> m_lines;
};

// A unique temporary folder, removed with its contents when destroyed.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

class EngineTest : public ::testing::Test {
protected:
    EngineTest();
    ~EngineTest() override;

    // Advances the clock by dt seconds and runs one frame.
    void Frame(double dt = 1.0 / 60.0);
    void Frames(int count, double dt = 1.0 / 60.0);

    engine::ManualClock* clock;
    std::unique_ptr<engine::World> world;
    TempDir temp;
    LogCapture log;
};

// The source tree (for fixtures under tests/) and the build tree.
std::filesystem::path SourceDir();
std::filesystem::path BinaryDir();

} // namespace shelltest
