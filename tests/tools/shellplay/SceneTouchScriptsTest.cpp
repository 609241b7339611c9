// Touch scripts bound to scenes (`--touches SCENE=FILE`): the option's forms, a replay from time 0
// each time the scene becomes active, no restart on an additive load, and a finger left down
// cancelled when the scene is left; the player reads every script before the first scene.
#include "tools/shellplay/SceneTouchScripts.h"

#include "RunProgram.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchScriptPlayer.h"
#include "tests/support/EngineTest.h"
#include "tools/shellplay/PlayerOptions.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

using engine::LoadSceneMode;
using engine::TouchPhase;

std::optional<shellplay::PlayerOptions> Parse(std::vector<const char*> args, std::string& error) {
    args.insert(args.begin(), {"shellplay", "app"});
    return shellplay::ParsePlayerOptions(int(args.size()), const_cast<char**>(args.data()), error);
}

TEST(SceneTouchOptionsTest, TakesAPlainScriptAndOnePerScene) {
    std::string error;
    auto o = Parse({"--touches", "Paint=t/paint.json", "--touches", "run.json", "--touches", "Drag=drag.json",
                    "--touches", "./a=b.json"},
                   error);
    EXPECT_FALSE(o) << "two plain scripts";
    EXPECT_NE(error.find("--touches FILE is given twice ('run.json', './a=b.json')"), std::string::npos)
        << error;
    o = Parse({"--touches", "Paint=t/paint.json", "--touches", "dir/x=y.json", "--touches", "Drag=drag.json"},
              error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->touches, "dir/x=y.json"); // a "/" before the "=" makes it a file name
    ASSERT_EQ(o->sceneTouches.size(), 2u);
    EXPECT_EQ(o->sceneTouches[0].scene, "Paint");
    EXPECT_EQ(o->sceneTouches[0].file, "t/paint.json");
    EXPECT_EQ(o->sceneTouches[1].scene, "Drag");
    struct Case {
        std::vector<const char*> args;
        const char* error;
    } bad[] = {
        {{"--touches", "Paint=a.json", "--touches", "Paint=b.json"},
         "two touch scripts for scene 'Paint' ('a.json', 'b.json')"},
        {{"--touches", "=a.json"}, "--touches takes FILE or SCENE=FILE, not '=a.json'"},
        {{"--touches", "Paint="}, "--touches takes FILE or SCENE=FILE, not 'Paint='"},
    };
    for (auto& c : bad) {
        EXPECT_FALSE(Parse(c.args, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// The player reads each script before the first scene: a bad one stops the start, a good one
// replays when its scene (the quick package's first, "Launch") is active.
TEST(SceneTouchOptionsTest, ThePlayerReadsTheScriptsFirstAndStartsTheOneOfItsScene) {
    shelltest::TempDir temp;
    std::ofstream(temp / "tap.json") << R"({"events": [{"time": 0, "type": "down", "x": 1, "y": 1}]})";
    std::ofstream(temp / "bad.json") << R"({"events": [{"time": 0, "type": "up", "x": 1, "y": 1}]})";
    const std::string play = std::string(SHELLPLAY_PROGRAM) + " " + SAMPLE_APP_DIR + " --frames 3 --data " +
                             (temp / "data") + " --cache " + (temp / "cache");
    auto bad = tooltest::RunProgram(
        play + " --touches Launch=" + (temp / "tap.json") + " --touches Home=" + (temp / "bad.json"), true);
    EXPECT_EQ(bad.code, 1) << bad.output;
    EXPECT_NE(bad.output.find("shellplay: cannot read the touch script '" + (temp / "bad.json") + "'"),
              std::string::npos)
        << bad.output;
    EXPECT_NE(bad.output.find("finger 0 lifts while it is not down"), std::string::npos) << bad.output;
    EXPECT_EQ(bad.output.find("shellplay: running"), std::string::npos) << "no frame runs";
    auto good = tooltest::RunProgram(play + " --touches Launch=" + (temp / "tap.json"), true);
    EXPECT_EQ(good.code, 0) << good.output;
    EXPECT_NE(
        good.output.find("shellplay: touch script '" + (temp / "tap.json") + "' started in scene 'Launch'"),
        std::string::npos)
        << good.output;
}

class SceneTouchScriptsTest : public shelltest::EngineTest {
protected:
    SceneTouchScriptsTest() {
        std::string error;
        // Finger 0 down at once, moved at 0.1 s, lifted at 0.5 s.
        auto script = engine::TouchScript::Parse(R"({"events": [
            {"time": 0, "type": "down", "x": 100, "y": 200},
            {"time": 0.1, "type": "move", "x": 150, "y": 200},
            {"time": 0.5, "type": "up", "x": 150, "y": 200}]})",
                                                 error);
        EXPECT_TRUE(script) << error;
        std::vector<shellplay::SceneTouchScript> scripts;
        scripts.push_back({"Paint", "paint.json", *script});
        touches = std::make_unique<shellplay::SceneTouchScripts>(*world, std::move(scripts));
    }
    ~SceneTouchScriptsTest() override { touches.reset(); }

    engine::Scene* Load(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single) {
        return world->Scenes().LoadSceneFromJson(R"({"objects": []})", name, mode);
    }
    engine::InputSystem& Input() { return world->Service<engine::InputSystem>(); }
    // The single touch of this frame: its phase and x.
    std::pair<TouchPhase, float> OnlyTouch() {
        EXPECT_EQ(Input().TouchCount(), 1);
        if (Input().TouchCount() != 1)
            return {TouchPhase::Canceled, -1};
        return {Input().GetTouch(0).phase, Input().GetTouch(0).position.x};
    }

    std::unique_ptr<shellplay::SceneTouchScripts> touches;
};

TEST_F(SceneTouchScriptsTest, ReplaysFromTimeZeroEachTimeItsSceneBecomesActive) {
    Load("Home");
    Frames(3, 0.1);
    EXPECT_EQ(Input().TouchCount(), 0);
    EXPECT_EQ(touches->ReplaysStarted(), 0);

    Load("Paint");
    Frame(0.1); // time 0 of the replay is the scene's first frame
    EXPECT_EQ(touches->ReplayingScene(), "Paint");
    EXPECT_EQ(OnlyTouch(), std::make_pair(TouchPhase::Began, 100.0f));
    Frame(0.1);
    EXPECT_EQ(OnlyTouch(), std::make_pair(TouchPhase::Moved, 150.0f));

    // Leaving mid-script: the finger still down is cancelled, nothing more is replayed.
    Load("Home");
    Frame(0.1);
    EXPECT_EQ(OnlyTouch().first, TouchPhase::Canceled);
    EXPECT_EQ(touches->ReplayingScene(), "");
    Frames(8, 0.1);
    EXPECT_EQ(Input().TouchCount(), 0);

    // Back to the scene, and a reload of it while it is active: each starts again from time 0.
    Load("Paint");
    Frame(0.1);
    EXPECT_EQ(OnlyTouch(), std::make_pair(TouchPhase::Began, 100.0f));
    Frames(8, 0.1);
    EXPECT_TRUE(touches->Replay()->IsFinished());
    EXPECT_EQ(Input().TouchCount(), 0);
    Load("Paint");
    Frame(0.1);
    EXPECT_EQ(OnlyTouch(), std::make_pair(TouchPhase::Began, 100.0f));
    EXPECT_EQ(touches->ReplaysStarted(), 3);
}

TEST_F(SceneTouchScriptsTest, AdditiveLoadsKeepTheReplayAndAnActiveSceneSwitchStartsOne) {
    Load("Paint");
    Frame(0.1);
    Load("Overlay", LoadSceneMode::Additive); // Paint stays the active scene
    Frame(0.1);
    EXPECT_EQ(OnlyTouch(), std::make_pair(TouchPhase::Moved, 150.0f));
    EXPECT_EQ(touches->ReplaysStarted(), 1);

    Load("Home");
    engine::Scene* paint = Load("Paint", LoadSceneMode::Additive);
    Frames(2, 0.1);
    EXPECT_EQ(touches->ReplaysStarted(), 1) << "loaded, but not active";
    ASSERT_TRUE(world->Scenes().SetActiveScene(paint));
    Frame(0.1);
    EXPECT_EQ(touches->ReplaysStarted(), 2);
    EXPECT_EQ(OnlyTouch(), std::make_pair(TouchPhase::Began, 100.0f));
}

} // namespace
