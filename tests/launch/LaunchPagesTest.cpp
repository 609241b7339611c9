// The launch and loading pages against real bundles packed into the app package. The launch page
// manager reads "config.json", records the launch start, extracts the main app and shows "Launch".
// The loading page: what a mini-game left behind is torn down (resume listeners, ads, bundles but the main
// app's common and music bundles, resources, the script host and every sound but the background music), and
// the loading canvas is kept across scene loads under "[MainAppLoading]", its block faded out and its script
// child switched on, unused assets unloaded.
#include "assets/AssetBundleManager.h"
#include "assets/AudioManager.h"
#include "assets/ResManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/bundle/Resources.h"
#include "engine/bundle/TextAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/io/WallClock.h"
#include "engine/net/WebRequestSystem.h"
#include "engine/script/EngineTypes.h"
#include "engine/ui/Image.h"
#include "launch/GlobalManager.h"
#include "launch/GlobalMessageManager.h"
#include "launch/LaunchTypes.h"
#include "launch/MainAppLaunchPageManager.h"
#include "launch/MainAppLoadingPage.h"
#include "platform/PlatformTypes.h"
#include "scripting/LuaManager.h"
#include "scripting/Messenger.h"
#include "scripting/ScriptingTypes.h"
#include "storage/StorageTypes.h"
#include "tests/engine/bundle/AssetFiles.h"
#include "tests/launch/StoreOnce.h"
#include "tests/platform/FakeSdk.h"
#include "tests/support/EngineTest.h"
#include "tools/shellpack/BundlePacker.h"
#include "update/AppConst.h"
#include "update/AppUpdateAndDownloader.h"
#include "update/UpdateTypes.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace engine;
using namespace shell;

namespace shelltest {
namespace {

// Each test lays out files in a temporary directory, adds a launch or loading page component to a
// new object, runs frames until an awaited object or log line turns up, and then checks what is
// left of the shared managers. The fixture packs five small bundles before the test body runs, so
// bundle loads go through the packed form. The managers are global, so whatever a test expects to
// vanish must be set up before the page is created. InstanceOrNull asks about a manager without
// bringing it into being, which plain Instance would do.
constexpr const char* kLoadingCanvas = R"({"name": "LoadingCanvas", "children": [
    {"name": "Block", "active": false, "components": [{"type": "Image"}]},
    {"name": "Script", "active": false}]})";
// Only compared for equality with the stored launch start, so the exact value carries no meaning.
constexpr int64_t kNow = 1'800'000'000'000;

class LaunchPagesTest : public EngineTest {
protected:
    LaunchPagesTest() {
        RegisterEngineTypes();
        RegisterPlatformTypes();
        RegisterStorageTypes();
        RegisterScriptingTypes();
        RegisterUpdateTypes();
        RegisterLaunchTypes();
        OpenStoreOnce();
        // Polls the request system as part of the frame; without this handler nothing in the
        // fixture would drive web requests while FramesUntil steps the world.
        world->AddPhaseHandler(FramePhase::NativeMessages, PhaseOrder::WebRequests, [this] { web.Poll(); });
        const auto src = temp.Path() / "bundles";
        // The teardown has to spare the first two bundles, while game_assets plays the part of
        // something a mini-game loaded and has to go.
        bundletest::Put(src / "mainapp_comm/note.txt", std::string("common"));
        bundletest::Put(src / "mainapp_bgm/bgm1.wav", bundletest::WavBytes(8000, 8000));
        bundletest::Put(src / "game_assets/note.txt", std::string("game"));
        bundletest::Put(src / "mainapp_launchpage_assets/Launch.prefab",
                        std::string(R"({"name": "Launch"})"));
        bundletest::Put(src / "mainapp_launchpage_assets/Launch.prefab.import.json",
                        std::string(R"({"name": "Launch"})"));
        bundletest::Put(src / "mainapp_loadingpage_assets/LoadingCanvas.prefab", std::string(kLoadingCanvas));
        bundletest::Put(src / "mainapp_loadingpage_assets/LoadingCanvas.prefab.import.json",
                        std::string(R"({"name": "LoadingCanvas"})"));
        std::string error;
        // The folder name becomes the bundle's address: bundles/mainapp_comm is packed under
        // StreamingAssets/mainapp and loaded later as "mainapp/mainapp_comm.shell3d". A packing
        // failure is reported here with its text, before the missing bundle shows up as a
        // confusing load failure.
        EXPECT_TRUE(shellpack::PackBundles(
            {src, temp.Path() / "app/StreamingAssets/mainapp", ""}, [](const std::string&) {}, error))
            << error;
    }
    // Tests the condition before each frame, so one that already holds costs no frame. The last
    // call catches a condition met by the final permitted frame; done is therefore called
    // repeatedly and must have no side effects.
    bool FramesUntil(const std::function<bool()>& done, int limit = 300) {
        for (int i = 0; i < limit && !done(); ++i)
            Frame();
        return done();
    }
    // Loads the bundle through the manager and waits for it.
    AssetBundle* Load(const std::string& url) {
        AssetBundle* loaded = nullptr;
        // Kept apart from the pointer because a null bundle is also an answer: callers must be
        // able to tell a load that failed from one that has not finished.
        bool answered = false;
        AssetBundleManager::Instance()->LoadAsset(url, [&](AssetBundle* bundle) {
            loaded = bundle;
            answered = true;
        });
        EXPECT_TRUE(FramesUntil([&] { return answered; })) << url;
        return loaded;
    }

    WebRequestSystem web;
    ScopedFakeSdk sdk;
};

TEST_F(LaunchPagesTest, TearsDownTheMiniGameAndShowsTheLoadingCanvas) {
    AssetBundle* music = Load("mainapp/mainapp_bgm.shell3d");
    ASSERT_NE(music, nullptr);
    ASSERT_NE(Load("mainapp/mainapp_comm.shell3d"), nullptr);
    ASSERT_NE(Load("mainapp/game_assets.shell3d"), nullptr);
    AudioClip* clip = music->LoadAsset<AudioClip>("bgm1.wav");
    ASSERT_NE(clip, nullptr);
    AudioManager::Instance()->PlayBgMusic(clip, true);
    // The same clip plays twice, once as background music and once as an ordinary sound, so the
    // later checks separate the two by their role and not by their clip.
    const std::optional<std::string> voice = AudioManager::Instance()->PlayMusic(clip, 1.0f, true);
    ASSERT_TRUE(voice);
    int resumed = 0;
    GlobalManager::Instance()->onAppResume.Add([&] { ++resumed; });
    GameObject::Create("[LuaManager]")->AddComponent<LuaManager>(); // no scripts: its start fails
    Frame();
    // The host exists although its start failed; without this check the null expected after the
    // teardown could pass for the wrong reason.
    ASSERT_NE(LuaManager::InstanceOrNull(), nullptr);

    bundletest::Put(temp.Path() / "app/Resources/left.txt", std::string("left behind"));
    // The id is kept instead of the pointer because the object is due to be destroyed; looking the
    // id up later is valid either way.
    const int leftBehind = Resources::Load<TextAsset>("left")->GetInstanceID(); // held by nothing

    GameObject::Create("page")->AddComponent<MainAppLoadingPage>();
    // A single frame is enough for the teardown, which does not wait for the loading canvas to
    // arrive.
    Frame();
    AssetBundleManager* bundles = AssetBundleManager::Instance();
    EXPECT_NE(bundles->GetAssetBundle("mainapp/mainapp_comm.shell3d"), nullptr);
    EXPECT_NE(bundles->GetAssetBundle("mainapp/mainapp_bgm.shell3d"), nullptr);
    EXPECT_EQ(bundles->GetAssetBundle("mainapp/game_assets.shell3d"), nullptr);
    EXPECT_EQ(AudioManager::Instance()->GetMusicByGUID(*voice), nullptr) << "the mini-game's sounds stop";
    ASSERT_NE(AudioManager::Instance()->BgmAudioSource(), nullptr);
    EXPECT_TRUE(AudioManager::Instance()->BgmAudioSource()->IsPlaying()) << "the background music goes on";
    EXPECT_EQ(LuaManager::InstanceOrNull(), nullptr);
    // Fires the event itself, so the count proves that the listener is gone: had it survived,
    // resumed would be 1.
    GlobalManager::Instance()->OnApplicationWillEnterForeground();
    EXPECT_EQ(resumed, 0) << "the resume listeners were removed";
    // The ads go before the interstitial is forbidden.
    const auto& calls = sdk->calls;
    const auto removed = std::find(calls.begin(), calls.end(), "removeAd(2720)");
    const auto forbidden = std::find(calls.begin(), calls.end(), "setCanShowAd");
    ASSERT_NE(removed, calls.end());
    ASSERT_NE(forbidden, calls.end());
    EXPECT_LT(removed, forbidden);

    // The canvas comes out of a bundle, so it may take several frames after the teardown to
    // appear.
    ASSERT_TRUE(FramesUntil([] { return GameObject::Find("[MainAppLoading]") != nullptr; }));
    GameObject* canvas = GameObject::Find("[MainAppLoading]");
    EXPECT_EQ(canvas->GetScene(), world->Scenes().PersistentScene()) << "kept across scene loads";
    Image* block = canvas->transform().Find("Block")->gameObject().GetComponent<Image>();
    GameObject& script = canvas->transform().Find("Script")->gameObject();
    // The prefab has Block switched off, so an active block means that the page turned it on to
    // start the fade.
    EXPECT_TRUE(block->gameObject().ActiveSelf());
    // 25 steps of 0.01 s give 0.25 s, of which 0.15 s is fade. At half time out-quad leaves (1 -
    // 0.5) squared, or 0.25, of the alpha. One frame more or less shifts that by less than 0.04,
    // which the tolerance of 0.07 absorbs.
    Frames(25, 0.01);
    // 0.1 s of delay, then half of the 0.3-second fade with the default ease (out-quad: 3/4 done).
    EXPECT_NEAR(block->GetColor().a, 0.25f, 0.07f);
    EXPECT_FALSE(script.ActiveSelf()) << "the block is still fading";
    // Still alive halfway through, which ties the unloading to the end of the fade and not to the
    // teardown.
    EXPECT_NE(world->FindObject(leftBehind), nullptr);
    // 0.4 s more, well past the 0.15 s of fade that remain, so the steps that follow the fade have
    // run too.
    Frames(4, 0.1);
    EXPECT_FLOAT_EQ(block->GetColor().a, 0.0f);
    // A fully transparent image would still take the touches meant for what lies under it if it
    // stayed a raycast target.
    EXPECT_FALSE(block->RaycastTarget());
    EXPECT_TRUE(script.ActiveSelf());
    EXPECT_EQ(world->FindObject(leftBehind), nullptr) << "unused assets unloaded when the fade ended";
}

TEST_F(LaunchPagesTest, TheTeardownKeepsCachedResourcesAndDropsEveryListener) {
    bundletest::Put(temp.Path() / "app/StreamingAssets/n/kept", std::string("kept"));
    bundletest::Put(temp.Path() / "app/StreamingAssets/n/gone", std::string("gone"));
    ResManager* resources = ResManager::Instance();
    int answered = 0;
    // The two assets are requested alike except for the last argument; the one given true is the
    // one that must outlive the teardown.
    for (ResAsset* asset : {NewResAsset("n/kept", AssetType::Text, AssetPath::StreamingAssets, true),
                            NewResAsset("n/gone", AssetType::Text, AssetPath::StreamingAssets)})
        resources->LoadAsset(*asset, [&](ResAsset*) { ++answered; });
    // Both answers must be in before the page is created, or "n/gone" could be missing merely
    // because it had not loaded yet.
    ASSERT_TRUE(FramesUntil([&] { return answered == 2; }));
    int willShow = 0;
    GlobalManager::Instance()->onInterstitialWillShow.Add([&] { ++willShow; });
    Messenger::AddListener("game.over", [] {});

    GameObject::Create("page")->AddComponent<MainAppLoadingPage>();
    Frame();
    EXPECT_NE(resources->GetAsset("n/kept", AssetPath::StreamingAssets), nullptr) << "its cache stays";
    EXPECT_EQ(resources->GetAsset("n/gone", AssetPath::StreamingAssets), nullptr);
    EXPECT_TRUE(GlobalManager::Instance()->onInterstitialWillShow.Empty());
    EXPECT_EQ(Messenger::ListenerCount("game.over"), 0u);
}

TEST_F(LaunchPagesTest, ALoadingPageOnAFreshStartCreatesNoManagerToTearDown) {
    GameObject::Create("page")->AddComponent<MainAppLoadingPage>();
    // Waiting for the canvas lets the page get through its teardown and its loading, so the nulls
    // below cover both.
    ASSERT_TRUE(FramesUntil([] { return GameObject::Find("[MainAppLoading]") != nullptr; }));
    EXPECT_EQ(GlobalManager::InstanceOrNull(), nullptr);
    EXPECT_EQ(ResManager::InstanceOrNull(), nullptr);
    EXPECT_EQ(LuaManager::InstanceOrNull(), nullptr);
}

TEST_F(LaunchPagesTest, EnteringTheGameClosesAnEarlierScriptHost) {
    bundletest::Put(temp.Path() / "app/StreamingAssets/mainapp.txt", std::string());
    GameObject::Create("[LuaManager]")->AddComponent<LuaManager>(); // no scripts: its start fails
    Frame();
    ASSERT_NE(LuaManager::InstanceOrNull(), nullptr);
    GameObject::Create("first")->AddComponent<MainAppLaunchPageManager>();
    // Either name is accepted, so the test does not depend on whether the instance carries the
    // clone suffix.
    ASSERT_TRUE(FramesUntil([] { return GameObject::Find("Launch") || GameObject::Find("Launch(Clone)"); }));
    EXPECT_EQ(LuaManager::InstanceOrNull(), nullptr);
    // The object goes along with its component; no empty "[LuaManager]" is left in the scene.
    EXPECT_EQ(GameObject::Find("[LuaManager]"), nullptr);
}

TEST_F(LaunchPagesTest, TheLaunchPageManagerExtractsTheMainAppAndShowsTheLaunchScreen) {
    bundletest::Put(temp.Path() / "app/StreamingAssets/config.json",
                    std::string(R"({"wrapVersion": 4, "resVersion": 3, "timeOut": 7})"));
    bundletest::Put(temp.Path() / "app/StreamingAssets/mainapp.txt",
                    std::string("mainapp/a.shell3d|" + std::string(32, '0') + "\n"));
    // The clock is set before the page exists, so the recorded start can be compared exactly and
    // not within a range.
    WallClock::Set(kNow);
    int resumed = 0;
    GlobalManager::Instance()->onAppResume.Add([&] { ++resumed; });
    GameObject::Create("first")->AddComponent<MainAppLaunchPageManager>();
    // No frame has run since AddComponent, so the receiver must have been made during the
    // component's creation. The count of 1 below also shows that it was made once, and that its
    // message is logged at error level.
    EXPECT_NE(GlobalMessageManager::InstanceOrNull(), nullptr) << "the receiver exists from creation";
    EXPECT_EQ(log.Count(LogType::Error, "GlobalMessageManager-Awake"), 1);
    ASSERT_TRUE(FramesUntil([this] { return log.Contains("======Enter Game========"); }));
    WallClock::UseSystemClock();
    EXPECT_EQ(AppConst::timeOut(), 7);
    EXPECT_EQ(AppConst::wrapVersion(), 4);
    // The fallback of 0 makes a missing record fail the comparison instead of passing unnoticed.
    EXPECT_EQ(SQLite::Instance().GetValue("mainapp", "home_loading_start_time", int64_t{0}), kNow);
    EXPECT_TRUE(std::filesystem::exists(temp.Path() / "data/mainapp.txt")) << "the main app was extracted";
    GlobalManager::Instance()->OnApplicationWillEnterForeground();
    EXPECT_EQ(resumed, 0) << "the resume listeners were removed";
    // Entering the game is logged before the launch screen is necessarily there, hence a second
    // wait.
    ASSERT_TRUE(FramesUntil([] { return GameObject::Find("Launch") || GameObject::Find("Launch(Clone)"); }));
    EXPECT_EQ(LuaManager::InstanceOrNull(), nullptr) << "a first launch creates no script host";
    EXPECT_FALSE(AppUpdateAndDownloader::Instance()->OnComplete) << "the enter handler cleared itself";
}

TEST_F(LaunchPagesTest, AConfigurationThatDoesNotParseKeepsTheDefaultsAndTheLaunchGoesOn) {
    // Gives timeOut a known value first. The defaults that a broken file keeps are thus the values
    // in force before it was read, here 5.
    ASSERT_TRUE(AppConst::SetConfig(R"({"timeOut": 5})"));
    bundletest::Put(temp.Path() / "app/StreamingAssets/config.json", std::string("{not json"));
    bundletest::Put(temp.Path() / "app/StreamingAssets/mainapp.txt", std::string());
    GameObject::Create("first")->AddComponent<MainAppLaunchPageManager>();
    // The launch screen appearing is the proof that the parse error did not stop the launch.
    ASSERT_TRUE(FramesUntil([] { return GameObject::Find("Launch") || GameObject::Find("Launch(Clone)"); }));
    EXPECT_EQ(AppConst::timeOut(), 5);
    EXPECT_TRUE(log.Contains("config.json ignored"));
}

} // namespace
} // namespace shelltest
