// The sample app's mini-games as a child plays them: the scenes "Paint" and "Drag" of the built
// sample package, each started by a main script the way the app's own starts them and driven by its
// touch script (sample/touches) from the moment it loads, frame by frame on the manual clock. Each
// reports "done" with the logged run free of errors, and its end state matches a golden screenshot.
#include "app/App.h"
#include "engine/bundle/BundleWriter.h"
#include "engine/bundle/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/device/Device.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchScriptPlayer.h"
#include "engine/io/Folders.h"
#include "engine/io/Text.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture2D.h"
#include "scripting/LuaManager.h"
#include "tests/support/EngineTest.h"
#include "tests/support/GoldenImage.h"
#include "toolkit/particles/Particle2DSystem.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

namespace shelltest {
namespace {

namespace fs = std::filesystem;

// Half the phone's 720 x 1280: the camera shows the same world, so the touch scripts' pixels are
// halved too.
constexpr int kWidth = 360, kHeight = 640;
constexpr double kScale = 0.5;

// Starts each game when its scene loads, as the app's main script does, and says when it hands back.
constexpr const char* kMainScript = R"(
function Main() end
function OnLevelWasLoaded(name)
  local module = ({Paint = "Comm.PaintGame", Drag = "Comm.DragGame"})[name]
  if module then
    require(module).Start(function() print("SampleGames: " .. name .. " handed back") end)
  end
end
)";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The built sample package with its own Comm bundle: the games' modules from the source tree and
// the main script above.
void WritePackage(const fs::path& package) {
    const fs::path built = SAMPLE_APP_DIR;
    fs::create_directories(package / "StreamingAssets/lua");
    fs::create_directory_symlink(built / "Resources", package / "Resources");
    fs::create_directory_symlink(built / "scenes", package / "scenes");
    for (const auto& entry : fs::directory_iterator(built / "StreamingAssets/lua"))
        if (entry.path().extension() == ".shell3d" && entry.path().stem() != "lua_comm")
            fs::create_symlink(entry.path(), package / "StreamingAssets/lua" / entry.path().filename());
    engine::BundleWriter comm("lua/lua_comm.shell3d");
    std::string error;
    const fs::path sources = SourceDir() / "sample/lua/lua_comm";
    ASSERT_TRUE(comm.Add("Main.lua.bytes", "TextAsset", std::string_view(kMainScript), "", error)) << error;
    for (const char* game : {"PaintGame.lua", "DragGame.lua", "Cheer.lua"})
        ASSERT_TRUE(comm.Add(std::string(game) + ".bytes", "TextAsset", ReadFile(sources / game), "", error))
            << error;
    ASSERT_TRUE(comm.Write(package / "StreamingAssets/lua/lua_comm.shell3d", error)) << error;
}

// A touch script of sample/touches at this test's screen size.
engine::TouchScript ScaledTouches(const std::string& name) {
    nlohmann::json doc = nlohmann::json::parse(ReadFile(SourceDir() / "sample/touches" / name));
    for (auto& event : doc["events"])
        for (const char* axis : {"x", "y"})
            event[axis] = event[axis].get<double>() * kScale;
    std::string error;
    auto script = engine::TouchScript::Parse(doc.dump(), error);
    EXPECT_TRUE(script) << error;
    return script ? std::move(*script) : engine::TouchScript();
}

class SampleGamesTest : public EngineTest {
protected:
    SampleGamesTest() {
        shell::StartApp();
        const fs::path package = temp.Path() / "games";
        WritePackage(package);
        engine::AppFolders::SetPackagePath(package.string());
        engine::Device::SetScreenSize(kWidth, kHeight);
        world->Service<engine::RenderSystem>();
        auto& scenes = world->Scenes();
        scenes.SetAssetResolver([](const std::string& name, const engine::TypeInfo& type) {
            return engine::Resources::Load(name, type);
        });
        EXPECT_TRUE(scenes.LoadBuildList((package / "scenes").string()));
        EXPECT_NE(shell::LuaManager::Instance(), nullptr);
    }
    ~SampleGamesTest() override { m_touches.reset(); }

    // Loads the scene and replays the touch script from then on, running frames at 60 a second until
    // the line is logged (true) or `seconds` have passed.
    bool PlayUntil(const std::string& scene, const std::string& touches, const std::string& line,
                   double seconds) {
        world->Scenes().LoadScene(scene);
        m_touches = std::make_unique<engine::TouchScriptPlayer>(world->Service<engine::InputSystem>(),
                                                                ScaledTouches(touches));
        return RunUntil(line, seconds);
    }
    bool RunUntil(const std::string& line, double seconds) {
        for (int frame = 0; frame < int(seconds * 60); ++frame) {
            if (log.Contains(line))
                return true;
            Frame();
        }
        return log.Contains(line);
    }
    // The number in the first line that starts with the prefix (NaN when there is none).
    double LoggedNumber(const std::string& prefix) const {
        for (const auto& l : log.Lines())
            if (l.message.rfind(prefix, 0) == 0)
                return std::stod(l.message.substr(prefix.size()));
        return std::nan("");
    }
    void ExpectCleanRun() const {
        for (const auto& l : log.Lines())
            EXPECT_TRUE(l.type != engine::LogType::Error && l.type != engine::LogType::Exception)
                << l.message << "\n"
                << l.stackTrace;
    }
    // A game's cheer: confetti flying a moment after "done", and none of it left once it is over
    // (when the end state is compared with its golden).
    void ExpectACheerThatEnds() {
        Frames(12);
        engine::GameObject* cheer = engine::GameObject::Find("Cheer");
        auto* confetti = cheer ? cheer->GetComponent<shell::Particle2DSystem>() : nullptr;
        ASSERT_TRUE(confetti && confetti->Emitter()) << "no confetti";
        EXPECT_GT(confetti->Emitter()->numParticles(), 8);
        Frames(90);
        EXPECT_EQ(engine::GameObject::Find("Cheer"), nullptr) << "the confetti stays";
    }
    void ExpectScreenMatches(const std::string& golden) const {
        ExpectMatchesGolden(*engine::ScreenCapture::CaptureScreenshotAsTexture(), golden,
                            GoldenOptions{2, 0, "tests/app/golden"});
    }

    std::unique_ptr<engine::TouchScriptPlayer> m_touches;
};

TEST_F(SampleGamesTest, ThePaintingIsRevealedByItsTouchScript) {
    ASSERT_TRUE(PlayUntil("Paint", "paint.json", "PaintGame: started", 1));
    Frames(150); // partway: the picture shows where the finger went, the cover elsewhere
    EXPECT_FALSE(log.Contains("PaintGame: done"));
    ExpectScreenMatches("sample_paint_half");
    ASSERT_TRUE(RunUntil("PaintGame: done", 10)) << "the picture was never finished";
    EXPECT_GE(LoggedNumber("PaintGame: coverage "), 0.9);
    ExpectACheerThatEnds(); // meanwhile the complete picture shows
    ExpectScreenMatches("sample_paint_revealed");
    ASSERT_TRUE(RunUntil("SampleGames: Paint handed back", 1));
    EXPECT_TRUE(m_touches->IsFinished()) << "the touches outlast the game";
    ExpectCleanRun();
}

TEST_F(SampleGamesTest, EveryPieceEndsInItsOutline) {
    ASSERT_TRUE(PlayUntil("Drag", "drag.json", "DragGame: done", 16)) << "not every piece was placed";
    // The first two drops (a wrong outline, then nothing) were sent back: the star and the ball were
    // placed once each, on the later tries.
    for (auto [piece, backs] : {std::pair{"Star", 1}, {"Ball", 1}, {"Heart", 0}}) {
        EXPECT_EQ(log.Count(engine::LogType::Log, std::string("DragGame: ") + piece + " goes back"), backs)
            << piece;
        EXPECT_EQ(log.Count(engine::LogType::Log, std::string("DragGame: ") + piece + " is in place"), 1)
            << piece;
    }
    ExpectACheerThatEnds(); // meanwhile the last piece glides into its outline
    ExpectScreenMatches("sample_drag_placed");
    ASSERT_TRUE(RunUntil("SampleGames: Drag handed back", 1));
    ExpectCleanRun();
}

TEST_F(SampleGamesTest, AGameStartedInAnotherSceneNamesWhatIsMissing) {
    world->Scenes().LoadScene("Home");
    Frame();
    struct Case {
        const char* start;
        const char* error;
    } cases[] = {
        {"require('Comm.PaintGame').Start(print)", "PaintGame: the scene has no 'Picture'"},
        {"require('Comm.DragGame').Start(print)",
         "DragGame: the scene has no piece 'Star' with a SpriteDrag"},
    };
    for (const Case& c : cases) {
        engine::script::ScriptResult result = shell::LuaManager::Instance()->DoLuaString(c.start);
        EXPECT_FALSE(result.Ok()) << c.start;
        EXPECT_NE(result.Message().find(c.error), std::string::npos) << result.Message();
    }
    Frames(3); // nothing of a game runs on
    EXPECT_FALSE(log.Contains("started"));
}

} // namespace
} // namespace shelltest
