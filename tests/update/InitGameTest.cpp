// First-run extraction of the built-in main app and sub-apps from the app package's streaming assets:
// extraction once per resource version, updates downloaded since surviving the next launch, the
// built-in sub-apps' progress and "MiniVersion", and a package without its list.
#include "engine/io/Folders.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/routine/RoutineScheduler.h"
#include "tests/update/TestZip.h"
#include "tests/update/UpdateFlowTest.h"
#include "update/AppConst.h"

#include <filesystem>

namespace shelltest {
namespace {

namespace fs = std::filesystem;

// The tests build the streaming assets by hand, so each one decides which built-in packages the
// app package holds before it starts the extraction.
class InitGameTest : public UpdateFlowTest {
protected:
    fs::path Streaming() const { return engine::AppFolders::StreamingAssetsPath(); }
    // The built-in packages of an app: one file per package.
    void BuiltIn(const std::string& app, const std::string& tag) {
        fs::create_directories(Streaming());
        // The main app's script package is plain "lua.zip", while a sub-app puts its name in
        // front: "game1" gives "game1lua.zip", "game1.zip" and "game1raw.zip".
        const std::string lua = app == "mainapp" ? "lua.zip" : app + "lua.zip";
        const std::string bundles = app + ".zip";
        const std::string raw = app + "raw.zip";
        // A failed ASSERT leaves this helper only, not the test that called it; it also needs the
        // helper to return void.
        ASSERT_TRUE(
            WriteZip((Streaming() / lua).string(), WithFolders({{"lua/" + app + ".shell3d", "lua " + tag}})));
        ASSERT_TRUE(
            WriteZip((Streaming() / bundles).string(), WithFolders({{app + "/ui.shell3d", "ui " + tag}})));
        ASSERT_TRUE(WriteZip((Streaming() / raw).string(), WithFolders({{app + "raw/a.txt", "raw " + tag}})));
        // The list's text is no real file list. The tests compare it byte for byte, which shows
        // that it is copied out unchanged.
        WriteFile(Streaming() / (app + ".txt"), "list " + tag + "\n");
    }
};

TEST_F(InitGameTest, TheMainAppIsExtractedOncePerResourceVersion) {
    BuiltIn("mainapp", "built-in");
    updater->InitGame();
    ASSERT_TRUE(RunToOutcome());
    EXPECT_EQ(outcomes, std::vector<std::string>{"complete:mainapp"});
    EXPECT_EQ(ReadFile(DataFolder() / "mainapp/ui.shell3d"), "ui built-in");
    EXPECT_EQ(ReadFile(DataFolder() / "lua/mainapp.shell3d"), "lua built-in");
    EXPECT_EQ(ReadFile(DataFolder() / "mainappraw/a.txt"), "raw built-in");
    EXPECT_EQ(ReadFile(DataFolder() / "mainapp.txt"), "list built-in\n");
    // The packages must not stay behind in the data folder once their files are extracted.
    for (const char* package : {"lua.zip", "mainapp.zip", "mainappraw.zip"})
        EXPECT_FALSE(fs::exists(DataFolder() / package));

    // An update since, then the next launch with the same resource version and no built-in sub-apps.
    WriteFile(DataFolder() / "mainapp/ui.shell3d", "ui updated");
    // Loading the preferences again stands for the next launch, so the second run has to go by
    // what the first one stored.
    engine::PlayerPrefs::Load();
    outcomes.clear();
    updater->InitGame();
    ASSERT_TRUE(RunToOutcome());
    EXPECT_EQ(ReadFile(DataFolder() / "mainapp/ui.shell3d"), "ui updated") << "the update survives";
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("MiniVersion")) << "sub-apps keep their own marker";

    // A new resource version extracts again.
    ASSERT_TRUE(shell::AppConst::SetConfig(R"({"wrapVersion":5,"resVersion":4})"));
    outcomes.clear();
    updater->InitGame();
    ASSERT_TRUE(RunToOutcome());
    // The built-in file replaces the updated one here: under a new resource version the app
    // package wins over earlier downloads.
    EXPECT_EQ(ReadFile(DataFolder() / "mainapp/ui.shell3d"), "ui built-in");
}

TEST_F(InitGameTest, PackagesAreExtractedScriptsBundlesRawSoTheLaterOneWins) {
    BuiltIn("mainapp", "built-in");
    // The three packages now hold the same file name, with the package's own name as content, so
    // the file left in the end tells which package was extracted last.
    for (const char* package : {"lua.zip", "mainapp.zip", "mainappraw.zip"})
        ASSERT_TRUE(WriteZip((Streaming() / package).string(), {{"same.txt", package}}));
    updater->InitGame();
    ASSERT_TRUE(RunToOutcome());
    EXPECT_EQ(ReadFile(DataFolder() / "same.txt"), "mainappraw.zip");
    // With the raw package gone and the data folder's list removed, the same resource version
    // extracts again and passes over the missing package. The file changes from "mainappraw.zip"
    // to "mainapp.zip", so bundles come after scripts; with the first run, that fixes the whole
    // order.
    fs::remove(Streaming() / "mainappraw.zip");
    fs::remove(DataFolder() / "mainapp.txt");
    outcomes.clear();
    updater->InitGame();
    ASSERT_TRUE(RunToOutcome());
    EXPECT_EQ(ReadFile(DataFolder() / "same.txt"), "mainapp.zip");
}

TEST_F(InitGameTest, AnEmptySourceLeavesTheCopysTargetAsItWas) {
    fs::create_directories(Streaming());
    WriteFile(Streaming() / "empty.zip", "");
    // The target already has content, so a copy that truncated it before reading the source would
    // show.
    WriteFile(DataFolder() / "empty.zip", "kept");
    bool done = false;
    // The lambda captures nothing and takes what it needs as parameters: those are copied into the
    // coroutine's frame, while captures would die with the lambda at the end of this statement.
    engine::StartRoutine(
        *updater,
        [](shell::AppUpdateAndDownloader* updater, std::string from, std::string to,
           bool* done) -> engine::Routine {
            engine::Routine copy = updater->CopyFile(from, to);
            co_await std::move(copy);
            *done = true;
        }(updater, (Streaming() / "empty.zip").string(), (DataFolder() / "empty.zip").string(), &done));
    ASSERT_TRUE(RunUntil([&] { return done; }));
    EXPECT_EQ(ReadFile(DataFolder() / "empty.zip"), "kept") << "an Android read of no bytes copies nothing";
}

TEST_F(InitGameTest, APackageWithoutItsListExtractsNothing) {
    updater->InitGame();
    // No outcome is expected, so there is none to wait for; a fixed time passes instead.
    RunFor(0.3);
    EXPECT_TRUE(outcomes.empty());
    EXPECT_TRUE(log.Contains("has no mainapp.txt"));
}

TEST_F(InitGameTest, BuiltInSubAppsAreCopiedOutWithProgressAndMarked) {
    BuiltIn("game1", "g1");
    BuiltIn("game2", "g2");
    // "absent" is named in the list but has no packages. It must neither fail the run nor drop out
    // of the progress count.
    ASSERT_TRUE(shell::AppConst::SetConfig(
        R"({"wrapVersion":5,"resVersion":3,"androidLocalPro":"game1,game2,absent"})"));
    updater->InitSubApp();
    ASSERT_TRUE(RunToOutcome());
    EXPECT_EQ(outcomes, std::vector<std::string>{"complete:AllSubApp"});
    EXPECT_EQ(ReadFile(DataFolder() / "game2/ui.shell3d"), "ui g2");
    EXPECT_EQ(ReadFile(DataFolder() / "game1.txt"), "list g1\n");
    // The marker holds the resource version itself, 3 from the configuration above.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("MiniVersion"), 3);
    ASSERT_EQ(progress.size(), 6u);
    // Three sub-apps of three packages make nine steps. The first report is 1/9 and the sixth 6/9
    // = 2/3; "absent" adds no report but still counts in the nine.
    EXPECT_NEAR(progress[0], 1.0f / 9.0f, 1e-5);
    EXPECT_NEAR(progress[5], 2.0f / 3.0f, 1e-5);
    // Each package is announced before it is copied, and on Android once more with its source.
    const std::string source = engine::AppFolders::StreamingAssetsPath() + "/game1lua.zip";
    std::vector<std::string> copyLines;
    // Filtering by the package name and the bare start line leaves out the other packages' lines,
    // so the order can be checked by index.
    for (const auto& line : log.Lines())
        if (line.message.find("game1lua.zip") != std::string::npos || line.message == "start copy sub app")
            copyLines.push_back(line.message);
    ASSERT_GE(copyLines.size(), 3u);
    EXPECT_EQ(copyLines[0], "start copy sub app");
    EXPECT_EQ(copyLines[1], "start copy sub app" + source);
    EXPECT_EQ(copyLines[2], "CopyFile: " + source);

    // Marked: the next launch skips them.
    WriteFile(DataFolder() / "game1/ui.shell3d", "changed");
    outcomes.clear();
    updater->InitSubApp();
    ASSERT_TRUE(RunToOutcome());
    EXPECT_EQ(ReadFile(DataFolder() / "game1/ui.shell3d"), "changed");
}

} // namespace
} // namespace shelltest
