// Control characters in logged text (names and messages from bundles and servers) reach the
// terminal and the log file escaped; listeners see the text unchanged.
#include "engine/log/Log.h"
#include "tests/support/EngineTest.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace engine;

namespace {

TEST(HostileLogTest, ControlCharactersAreEscapedInTheSinks) {
    shelltest::TempDir temp;
    shelltest::LogCapture capture;
    ASSERT_TRUE(Log::OpenFile(temp / "log.txt"));
    Log::Error("asset 'x\x1b[2J\x07' failed\tbadly\r\nsecond line\x7f");
    Log::CloseFile();
    std::ifstream in(temp / "log.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "[Error] asset 'x\\x1b[2J\\x07' failed\tbadly\\x0d\nsecond line\\x7f\n");
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].message, "asset 'x\x1b[2J\x07' failed\tbadly\r\nsecond line\x7f");
}

} // namespace
