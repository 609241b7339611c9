// The player's exit code as a script or CI run sees it: each way a package can fail to start, --strict
// over errors logged later, SIGTERM stopping a run cleanly (exit 0), preferences saved however a run
// ends, and scene paths confined to the package.
#include "RunProgram.h"
#include "app/App.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Folders.h"
#include "engine/io/PlayerPrefs.h"
#include "tests/support/EngineTest.h"
#include "tools/shellplay/RunReport.h"
#include "tools/shellplay/Runtime.h"
#include "tools/shellplay/StopSignals.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using Outcome = tooltest::ProgramOutcome;

// Standard error is merged into the output, so a test can look for a message whichever stream it
// was written to.
Outcome RunPlayer(const std::string& args) {
    return tooltest::RunProgram(std::string(SHELLPLAY_PROGRAM) + " " + args, true);
}

// Changes the first occurrence. The ASSERT on the search text matters: if the sample changes and
// no longer contains it, the test fails here and does not go on with an unaltered file.
void Replace(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = engine::AtomicFile::ReadText(file).value();
    ASSERT_NE(text.find(from), std::string::npos) << file;
    text.replace(text.find(from), from.size(), to);
    ASSERT_TRUE(engine::AtomicFile::WriteText(file, text));
}

class PlayerExitTest : public ::testing::Test {
protected:
    shelltest::TempDir temp;
    // Initialised from temp, so temp has to stay declared before it.
    fs::path app = temp.Path() / "app";

    // Each test gets its own copy of the sample, because several of them damage or repack it.
    void SetUp() override { fs::copy(SAMPLE_APP_DIR, app, fs::copy_options::recursive); }
    // The frame limit makes a run end by itself, and --data keeps what the player saves inside the
    // temporary folder.
    Outcome Play(const std::string& options = "--frames 5") {
        return RunPlayer(app.string() + " --data " + (temp / "data") + " " + options);
    }
    // Plays the copied sample with these options in a child process of the test (the signal flag is
    // process-wide), calling onFrame with each frame's number in its input phase; the child must exit
    // with 0. Gives the preferences file the run left in its data folder.
    std::string PlayInChild(shellplay::PlayerOptions options, const std::function<void(int)>& onFrame) {
        const fs::path data = temp.Path() / "data";
        // The block runs in the child, so its changes to the process, such as the folders, the
        // signal handlers and the preferences in memory, are lost to the test. What comes back is
        // the exit code and the files on disk. Play's result is passed to std::exit, so a failed
        // run fails the expectation.
        EXPECT_EXIT(
            {
                shell::StartApp();
                engine::AppFolders::SetPackagePath(app.string());
                engine::AppFolders::SetPersistentDataPath(data.string());
                shellplay::StopSignals::Install();
                options.app = app.string();
                shellplay::RunReport report("LuaManager.Awake");
                shellplay::Runtime runtime(options, report);
                int frame = 0;
                runtime.World().AddPhaseHandler(engine::FramePhase::Input, engine::PhaseOrder::Observer,
                                                [&] { onFrame(++frame); });
                std::exit(runtime.Play());
            },
            ::testing::ExitedWithCode(0), "");
        // A missing file gives an empty string, which makes the caller's search fail and be
        // reported.
        return engine::AtomicFile::ReadText(data / engine::PlayerPrefs::FileName).value_or("");
    }
    // Repacks the sample's Lua bundles with LaunchBridge.Start replaced.
    void RepackWithLaunchStart(const std::string& body) {
        // The scripts are taken from the source tree, so SHELL_SOURCE_DIR must be set in the
        // environment when the tests run. They are copied first, to leave the originals unedited.
        const fs::path lua = temp.Path() / "lua";
        fs::copy(fs::path(std::getenv("SHELL_SOURCE_DIR")) / "sample/lua", lua, fs::copy_options::recursive);
        Replace(lua / "lua_launch/LaunchBridge.lua", "print(\"LaunchBridge: started\")", body);
        // Writes over the bundles of the copied app, so the next Play runs the changed script.
        const std::string pack = std::string(SHELLPACK_PROGRAM) + " bundle " + lua.string() + " " +
                                 (app / "StreamingAssets/lua").string() + " 2>/dev/null";
        ASSERT_EQ(std::system(pack.c_str()), 0);
    }
};

TEST_F(PlayerExitTest, FailsWhenTheFirstSceneOrTheScriptHostCannotStart) {
    const fs::path scene = app / "scenes/Launch.json";
    struct Case {
        const char* what;
        // Damages the fresh copy of the package in one way; it runs after the copy is made and
        // before the player starts.
        std::function<void()> spoil;
        const char* says;
    } cases[] = {
        {"bad JSON", [&] { engine::AtomicFile::WriteText(scene, "{\"objects\": ["); }, "not valid JSON"},
        {"unknown component", [&] { Replace(scene, "\"SpriteRenderer\"", "\"NoSuchRenderer\""); },
         "unknown component type 'NoSuchRenderer'"},
        {"missing scene", [&] { fs::remove(scene); }, "the file cannot be read"},
        {"missing asset", [&] { Replace(scene, "launch/shell_logo\"", "launch/nothing\""); },
         "unknown asset 'launch/nothing'"},
        {"script host", [&] { fs::remove(app / "StreamingAssets/lua/lua_comm.shell3d"); },
         "shellplay: the script host did not start: cannot read script 'Comm/Main.lua'"},
        {"scene outside the package",
         [&] { engine::AtomicFile::WriteText(app / "scenes/build.json", R"(["/etc/passwd"])"); },
         "the entry '/etc/passwd' is not a path inside the scenes folder"},
        {"scene above the package",
         [&] {
             engine::AtomicFile::WriteText(app / "scenes/build.json",
                                           R"(["../../../../../../../../etc/passwd"])");
         },
         "is not a path inside the scenes folder"},
        {"scene linked outside",
         [&] {
             fs::remove(scene);
             // The scene must be removed first, since a link cannot be created over an existing
             // file. The entry in the build list still looks like an ordinary name inside the
             // folder, so the link has to be resolved to find out where it leads.
             fs::create_symlink("/etc/passwd", scene);
         },
         "a symbolic link takes it outside the scenes folder"},
    };
    // The control run: if the sample itself could not start, the cases below would exit with 1 for
    // the wrong reason.
    EXPECT_EQ(Play().code, 0) << "the unspoilt sample runs";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(app);
        fs::copy(SAMPLE_APP_DIR, app, fs::copy_options::recursive);
        c.spoil();
        const Outcome outcome = Play();
        EXPECT_EQ(outcome.code, 1) << outcome.output;
        EXPECT_NE(outcome.output.find(c.says), std::string::npos) << outcome.output;
        // The missing "running" line shows that the player gave up during the start and not after
        // some frames.
        EXPECT_EQ(outcome.output.find("shellplay: running"), std::string::npos) << "no frame runs";
    }
}

TEST_F(PlayerExitTest, StrictFailsARunThatLoggedAnErrorLater) {
    // The error is raised in a script's Start, when the player is already up, so it is not one of
    // the start failures tested above.
    RepackWithLaunchStart("error(\"boom in Start\")");
    const Outcome lenient = Play("--frames 5");
    // Without --strict a logged script error leaves the exit code at 0.
    EXPECT_EQ(lenient.code, 0) << lenient.output;
    EXPECT_NE(lenient.output.find("boom in Start"), std::string::npos);
    const Outcome strict = Play("--frames 5 --strict");
    EXPECT_EQ(strict.code, 1) << strict.output;
    // A Lua error is counted as an exception and not as an error, hence 0 and 1.
    EXPECT_NE(
        strict.output.find("shellplay: --strict: 0 errors and 1 exception logged; the first: [Exception] "),
        std::string::npos)
        << strict.output;
    EXPECT_NE(strict.output.find("shellplay: stopped after 5 frames"), std::string::npos)
        << "the run went on";
}

TEST_F(PlayerExitTest, SigtermStopsTheRunCleanly) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    // Forked by hand because the test needs the player's process id and must signal it mid-run;
    // RunProgram returns after the program has ended.
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], 1);
        dup2(out[1], 2);
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        // Kept in a named string so that the pointer given to execl stays valid.
        const std::string data = temp / "data";
        // The 120 seconds are a fallback: if the signal had no effect, the run would still end,
        // but without SIGTERM in its closing line.
        execl(SHELLPLAY_PROGRAM, "shellplay", app.c_str(), "--data", data.c_str(), "--seconds", "120",
              nullptr);
        // Reached if execl fails. _exit skips the exit handlers and buffered output the child
        // inherited from the test program.
        _exit(127);
    }
    // The parent's copy of the write end must be closed, or the reads below would never see end of
    // file and the test would hang.
    close(out[1]);
    std::string output;
    char buffer[4096];
    // Waits for the launch script's line, so the signal arrives when the app is running. The whole
    // output is searched again before a further read, so a line split over two reads is found and
    // no read blocks once it is there.
    for (ssize_t got; output.find("LaunchBridge: started") == std::string::npos &&
                      (got = read(out[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<size_t>(got));
    kill(child, SIGTERM);
    // Reads on to the end of file before waiting: this collects the closing lines and keeps the
    // child from blocking on a full pipe.
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<size_t>(got));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Had the signal's default action ended the player, the status would show a termination by
    // signal and not an exit.
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_NE(output.find("shellplay: stopped after "), std::string::npos) << output;
    EXPECT_NE(output.find(" frames (SIGTERM)"), std::string::npos) << output;
}

// A preference set mid-run is on disk however the run ends: stopped by SIGTERM, or after its frames
// (a headless run never goes to the background, so only the save at the end writes it).
TEST_F(PlayerExitTest, SigtermMidRunSavesPreferences) {
    shellplay::PlayerOptions options;
    options.seconds = 120;
    const std::string prefs = PlayInChild(options, [](int frame) {
        if (frame == 3) {
            engine::PlayerPrefs::SetInt("level", 7);
            // raise returns after the handler has run, so the stop request is in place before
            // frame 3 goes on. The preference is set just before it, with no explicit save.
            std::raise(SIGTERM);
        }
    });
    EXPECT_NE(prefs.find("\"level\""), std::string::npos) << prefs;
}

TEST_F(PlayerExitTest, ARunThatEndsSavesPreferences) {
    shellplay::PlayerOptions options;
    // The value is set in frame 2 of 5, so the run goes on for some frames and ends at its limit,
    // without a signal.
    options.frames = 5;
    const std::string prefs = PlayInChild(options, [](int frame) {
        if (frame == 2)
            engine::PlayerPrefs::SetString("player", "ended");
    });
    EXPECT_NE(prefs.find("\"ended\""), std::string::npos) << prefs;
}

} // namespace
