// The log lines of the resource and bundle managers as a caller reads them: the exact lines of each
// load path with debug on, and with debug off only the lines that are written in every case (the
// resource manager's disposal and read-only mismatch; nothing of the bundle manager).
#include "assets/AssetBundleManager.h"
#include "assets/PathUtil.h"
#include "assets/ResManager.h"
#include "engine/core/Scene.h"
#include "engine/io/Folders.h"
#include "tests/assets/AssetsTest.h"
#include "tools/shellpack/BundlePacker.h"

using namespace shell;
using bundletest::PngBytes;
using bundletest::Put;
using bundletest::WavBytes;

namespace {

using Lines = std::vector<std::string>;

class ManagerLogLinesTest : public assetstest::AssetsTest {
protected:
    // The messages that carry the text, in order.
    Lines With(const std::string& text) const {
        Lines lines;
        for (auto& line : log.Lines())
            if (line.message.find(text) != std::string::npos)
                lines.push_back(line.message);
        return lines;
    }
    // Requests the asset and steps frames until it is answered.
    void Load(ResManager& manager, ResAsset* asset) {
        bool answered = false;
        manager.LoadAsset(
            *asset, [&](ResAsset*) { answered = true; }, [&](ResAsset*) { answered = true; });
        FramesUntil([&] { return answered; });
    }
    void Load(AssetBundleManager& manager, const std::string& path) {
        bool answered = false;
        manager.LoadAsset(
            path, [&](engine::AssetBundle*) { answered = true; }, [&] { answered = true; });
        FramesUntil([&] { return answered; });
    }
    // subapp2: comm, ui (-> comm), game (-> ui, comm), packed into the streaming assets.
    void PackSubApp() {
        for (auto [bundle, deps] :
             {std::pair{"comm", ""}, {"ui", R"(["comm"])"}, {"game", R"(["ui", "comm"])"}}) {
            Put(temp.Path() / "src" / bundle / "who.txt", std::string(bundle));
            if (*deps)
                Put(temp.Path() / "src" / bundle / "deps.json", std::string(deps));
        }
        std::string error;
        ASSERT_TRUE(shellpack::PackBundles({temp.Path() / "src", Streaming() / "subapp2", ""}, {}, error))
            << error;
    }
};

TEST_F(ManagerLogLinesTest, ResManagerWithDebugOnTellsEveryStep) {
    ResManager& manager = *ResManager::Instance();
    EXPECT_EQ(With("persistentDataPath"),
              Lines{"ResManager>>>>> persistentDataPath :" + engine::AppFolders::PersistentDataPath()});
    // A clip always goes through the web request: its success line names the location.
    Put(Streaming() / "s.wav", WavBytes(800, 8000));
    log.Clear();
    Load(manager, NewResAsset("s.wav", AssetType::AudioClip, AssetPath::StreamingAssets));
    EXPECT_EQ(
        With("ResManager>>>>>"),
        (Lines{"ResManager>>>>> Load CurrentCount :1", "ResManager>>>>> Load Start :StreamingAssets->s.wav",
               "ResManager>>>>> Load Success :" + PathUtil::streamingAssetPath() + "s.wav",
               "ResManager>>>>> Load CurrentCount :0"}));
    ASSERT_TRUE(manager.GetAsset("s.wav", AssetPath::StreamingAssets)->audioClip);
    EXPECT_EQ(manager.GetAsset("s.wav", AssetPath::StreamingAssets)->audioClip->Name(), "s.wav");
}

TEST_F(ManagerLogLinesTest, ResManagerWithDebugOffWritesOnlyDisposalsAndMismatches) {
    world->Scenes().LoadSceneFromJson(
        R"({"objects": [{"name": "m", "components": [{"type": "ResManager", "fields": {"debug": false}}]}]})",
        "Boot", engine::LoadSceneMode::Single);
    ASSERT_TRUE(ResManager::IsInited());
    ResManager& manager = *ResManager::Instance();
    ASSERT_FALSE(manager.debug);
    Put(Streaming() / "a.png", PngBytes(2, 2));
    Put(Streaming() / "s.wav", WavBytes(800, 8000));
    ResAsset* image = NewResAsset("a.png", AssetType::Texture2D, AssetPath::StreamingAssets);
    Load(manager, image);
    Load(manager, NewResAsset("s.wav", AssetType::AudioClip, AssetPath::StreamingAssets));
    Load(manager, NewResAsset("none.png", AssetType::Sprite, AssetPath::StreamingAssets));
    bool failed = false;
    manager.LoadTexture2DFromStreamingAsset("none.png", {}, false, true,
                                            [&](const std::string&) { failed = true; });
    ASSERT_TRUE(FramesUntil([&] { return failed; }));
    ResAsset* writable = NewResAsset("a.png", AssetType::Texture2D, AssetPath::StreamingAssets);
    writable->textureReadonly = false;
    Load(manager, writable);
    manager.DisposeAsset(*image);
    EXPECT_EQ(With("ResManager"), Lines{"ResManager>>>>> Dispose Asset:a.png"});
    EXPECT_EQ(With("已加载"), Lines{"已加载:a.png,但textureReadonly不一致!"});
}

TEST_F(ManagerLogLinesTest, AssetBundleManagerLogsOnlyWithDebug) {
    PackSubApp();
    AssetBundleManager& manager = *AssetBundleManager::Instance();
    ASSERT_FALSE(manager.debug) << "off by default";
    Load(manager, "subapp2/game.shell3d");
    Load(manager, "subapp2/none.shell3d");
    Load(manager, "other/x.shell3d"); // neither its manifest nor the bundle exists
    manager.DisposeAsset("subapp2/game.shell3d");
    ASSERT_TRUE(manager.GetAssetBundle("subapp2/ui.shell3d"));
    EXPECT_EQ(With("AssetBundleManager"), Lines{});
    // With debug, a dependency that loads is reported as loaded.
    manager.DisposeAll();
    manager.debug = true;
    Load(manager, "subapp2/game.shell3d");
    EXPECT_EQ(With("加载依赖成功"), (Lines{"AssetBundleManager>>> 加载依赖成功:subapp2/ui.shell3d",
                                           "AssetBundleManager>>> 加载依赖成功:subapp2/comm.shell3d"}));
}

} // namespace
