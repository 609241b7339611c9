// The player as a user runs it: options, a headless run of the sample package with screenshots,
// and clear failures for a bad command line or package.
#include "tests/support/EngineTest.h"
#include "tools/shellplay/PlayerOptions.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

// Runs the player through the shell, so the arguments are split and quoted by shell rules and its
// output is thrown away. Tests get only the exit code, or -1 when the command did not exit
// normally.
int RunPlayer(const std::string& args) {
    std::string cmd = std::string(SHELLPLAY_PROGRAM) + " " + args + " >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ShellplayTest, ParsesTheDocumentedOptions) {
    // Thirteen entries, the program name included, with no null at the end: the count passed below
    // is the parser's only bound and must follow each change here. "--window" stands directly
    // before another option because it takes no value.
    const char* argv[] = {
        "shellplay",         "app",      "--screen",           "1080x1920", "--frames", "12",   "--language",
        "ChineseSimplified", "--window", "--screenshot-every", "0.5",       "--out",    "shots"};
    std::string error;
    auto o = shellplay::ParsePlayerOptions(13, const_cast<char**>(argv), error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->app, "app");
    EXPECT_EQ(o->screenWidth, 1080);
    EXPECT_EQ(o->screenHeight, 1920);
    EXPECT_EQ(o->frames, 12);
    EXPECT_TRUE(o->window);
    EXPECT_EQ(o->screenshotFolder, "shots");
    // A refused command line and a part of the message it must give. "--bogus" comes with and
    // without a value, since it must be named as unknown rather than as lacking one.
    struct Case {
        std::vector<const char*> args;
        const char* error;
    } bad[] = {
        {{"shellplay"}, "no app package"},
        {{"shellplay", "a", "--screen", "12"}, "WIDTHxHEIGHT"},
        {{"shellplay", "a", "--frames"}, "needs a value"},
        {{"shellplay", "a", "--device", "phone"}, "unknown device"},
        {{"shellplay", "a", "--screenshot-every", "1"}, "needs --out"},
        {{"shellplay", "a", "--bogus"}, "unknown option"},
        {{"shellplay", "a", "--bogus", "x"}, "unknown option '--bogus'"},
        {{"shellplay", "a", "--language", "Klingon"},
         "unknown language 'Klingon' (valid, in any case: Afrikaans, Arabic, "},
        {{"shellplay", "a", "--seconds", "nan"}, "--seconds takes a number"},
    };
    // The language is matched in lower case but stored in its listed spelling.
    const char* anyCase[] = {"shellplay", "app", "--language", "chinesesimplified"};
    auto o2 = shellplay::ParsePlayerOptions(4, const_cast<char**>(anyCase), error);
    ASSERT_TRUE(o2) << error;
    EXPECT_EQ(o2->language, "ChineseSimplified");
    for (auto& c : bad) {
        // A new string for each case, so that an earlier message cannot satisfy this one.
        std::string e;
        EXPECT_FALSE(shellplay::ParsePlayerOptions(int(c.args.size()), const_cast<char**>(c.args.data()), e));
        EXPECT_NE(e.find(c.error), std::string::npos) << e;
    }
}

TEST(ShellplayTest, RunsTheSamplePackageHeadlessAndWritesScreenshots) {
    shelltest::TempDir dir;
    std::string shots = dir / "shots";
    EXPECT_EQ(RunPlayer(std::string(SAMPLE_APP_DIR) + " --frames 6 --data " + (dir / "data") +
                        " --screenshot-every 0.01 --out " + shots),
              0);
    // The test never creates the "shots" folder, so the player has to. Numbering starts at 0000.
    EXPECT_TRUE(std::filesystem::exists(shots + "/frame-0000.png"));
    // The exit code tells the two failures apart: 1 for a package that cannot be run, 2 for a
    // wrong command line.
    EXPECT_EQ(RunPlayer(dir / "no-such-app"), 1);
    EXPECT_EQ(RunPlayer("--frames"), 2);
}

} // namespace
