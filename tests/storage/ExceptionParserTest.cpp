// The stack-trace parser's patterns on frames with and without file information.
#include "storage/ExceptionParser.h"

#include <gtest/gtest.h>

namespace {

using namespace Orb::ExceptionParser;

// The method is what follows the last dot, so "Game.Level.Start" keeps its namespace in the class,
// and the folders of the path are dropped from the file.
TEST(ExceptionParser, AFrameWithFileInfoGivesFileAndLine) {
    std::optional<Frame> frame = ParseFrameString(
        FrameRegexWithFileInfo, "Game.Level.Start (System.Int32 x) (at /src/Assets/Level.cs:42)");
    ASSERT_TRUE(frame);
    EXPECT_EQ((*frame)["class"], "Game.Level");
    EXPECT_EQ((*frame)["method"], "Start");
    EXPECT_EQ((*frame)["file"], "Level.cs");
    EXPECT_EQ((*frame)["line"], "42");
    // The drive letter brings a second colon: in "C:\src\F.cs:7" only the last one introduces the
    // line number.
    std::optional<Frame> windows = ParseFrameString(FrameRegexWithFileInfo, "A.b() in C:\\src\\F.cs:7");
    ASSERT_TRUE(windows);
    EXPECT_EQ((*windows)["file"], "F.cs");
    EXPECT_EQ((*windows)["line"], "7");
}

TEST(ExceptionParser, TheFirstLineChoosesThePatternForEveryLine) {
    // No file part on the first line: every line without file information.
    std::vector<Frame> frames = ParseStackTraceString("A.b ()\nC.d (int) /x/F.cs:3\n\nnot a frame");
    // The blank line and "not a frame" yield nothing. The second line does name F.cs:3, but is
    // read with the first line's pattern, so its class stands in for the file and its line is "0".
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], (Frame{{"class", "A"}, {"method", "b"}, {"file", "A"}, {"line", "0"}}));
    EXPECT_EQ(frames[1]["file"], "C");
    EXPECT_EQ(frames[1]["line"], "0");
    // With a file part first: lines without one yield nothing.
    frames = ParseStackTraceString("A.b () /x/F.cs:3\nC.d ()\nE.f (x) /y/G.cs:9");
    // The middle line is skipped, so frames[1] comes from the third input line.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1]["file"], "G.cs");
    EXPECT_EQ(frames[1]["line"], "9");
    EXPECT_TRUE(ParseStackTraceString("no frames here").empty());
    EXPECT_TRUE(ParseStackTraceString("").empty());
}

TEST(ExceptionParser, AnUnknownFileBecomesTheClass) {
    std::optional<Frame> frame = ParseFrameString(FrameRegexWithFileInfo, "A.b () at /<filename unknown>:12");
    ASSERT_TRUE(frame);
    EXPECT_EQ((*frame)["file"], "A");
    EXPECT_EQ((*frame)["line"], "0");
    EXPECT_FALSE(ParseFrameString(FrameRegexWithoutFileInfo, "nothing"));
}

} // namespace
