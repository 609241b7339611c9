// The bundle manager on bundles packed by the content pipeline and read through the real web
// request: dependencies in manifest order, the main app's common bundle, the concurrency limit,
// waiters answered last-first, disposal with excludes, persistent copies first, failures, the scene
// flag, and its script side.
#include "assets/AssetBundleManager.h"

#include "assets/PathUtil.h"
#include "assets/bindings/AssetsBindings.h"
#include "engine/bundle/TextAsset.h"
#include "engine/core/Scene.h"
#include "tests/assets/AssetsTest.h"
#include "tests/support/LuaTestState.h"
#include "tools/shellpack/BundlePacker.h"

using namespace shell;
using bundletest::Put;

namespace {

// The fixture packs two small apps into the streaming folder, and the tests then drive the
// singleton manager over them, checking callbacks, log lines and which bundles stay loaded. Each
// packed bundle carries a text naming its own app and bundle, so bundles with the same file name
// can be told apart. A load that cannot be answered at once advances only as frames are stepped,
// which is why requests are followed by Load, FramesUntil or Frames. Several tests change the
// files on disk first, and this must happen before the manager reads the file concerned.
class AssetBundleManagerTest : public assetstest::AssetsTest {
protected:
    AssetBundleManagerTest() : manager(*AssetBundleManager::Instance()) {
        manager.debug = true;
        // mainapp: comm, mainapp_comm, mainapp_bgm, game (-> comm). subapp2: comm, ui, game (-> comm, ui).
        Source("mainapp", "comm", "");
        Source("mainapp", "mainapp_comm", "");
        Source("mainapp", "mainapp_bgm", "");
        Source("mainapp", "game", R"(["comm"])");
        Source("subapp2", "comm", "");
        Source("subapp2", "ui", R"(["comm"])");
        // The tests expect the dependencies back in this order, ui before comm. It is not
        // alphabetical, so a sorted list would fail them.
        Source("subapp2", "game", R"(["ui", "comm"])");
        // Packing comes after an app's sources are all written, because PackBundles is given the
        // whole source folder. The manifests are then found at "mainapp/mainapp" and
        // "subapp2/subapp2".
        Pack("mainapp", Streaming() / "mainapp");
        Pack("subapp2", Streaming() / "subapp2");
    }

    // A bundle source holding "who.txt" = "<app>/<bundle>", with its dependency list.
    void Source(const std::string& app, const std::string& bundle, const std::string& deps) {
        Put(temp.Path() / "src" / app / bundle / "who.txt", app + "/" + bundle);
        // An empty list writes no deps.json at all, which is how a bundle without dependencies is
        // described.
        if (!deps.empty())
            Put(temp.Path() / "src" / app / bundle / "deps.json", deps);
    }
    void Pack(const std::string& app, const std::filesystem::path& out) {
        std::string error;
        // ASSERT_TRUE returns from Pack only: a failed pack is recorded, and the caller carries
        // on.
        ASSERT_TRUE(shellpack::PackBundles({temp.Path() / "src" / app, out, ""}, {}, error)) << error;
    }
    static std::string Who(engine::AssetBundle* bundle) {
        auto* text = bundle ? bundle->LoadAsset<engine::TextAsset>("who.txt") : nullptr;
        return text ? text->Text() : "<none>";
    }
    // Loads and steps frames until answered; the bundle or null.
    engine::AssetBundle* Load(const std::string& path, bool* failed = nullptr) {
        // Both callbacks set this flag, so the wait ends on failure as well as on success. The
        // returned null does not say which callback ran; for that, pass `failed`, which is only
        // ever set to true and must start out false.
        bool answered = false;
        engine::AssetBundle* bundle = nullptr;
        manager.LoadAsset(
            path,
            [&](engine::AssetBundle* b) {
                bundle = b;
                answered = true;
            },
            [&] {
                answered = true;
                if (failed)
                    *failed = true;
            });
        // A bundle that is already loaded has answered by now, so the condition holds from the
        // start.
        FramesUntil([&] { return answered; });
        return bundle;
    }
    // Gives the rest of each message that starts with the prefix, in log order. Comparing the
    // whole list therefore checks the number and order of the events as well as their paths.
    std::vector<std::string> Lines(const std::string& prefix) const {
        std::vector<std::string> lines;
        for (auto& line : log.Lines())
            if (line.message.starts_with(prefix))
                lines.push_back(line.message.substr(prefix.size()));
        return lines;
    }

    // Refers to the singleton and does not own it. The base fixture is constructed before this
    // reference is bound.
    AssetBundleManager& manager;
};

using Names = std::vector<std::string>;

// A manifest lies in its bundle's folder and repeats that folder's name: "a/b/x.shell3d" gives
// "a/b/b". Empty path segments are dropped, and a bundle outside any folder falls back to
// "StreamingAssets".
TEST_F(AssetBundleManagerTest, ManifestPathsAndRealLocations) {
    EXPECT_EQ(AssetBundleManager::GetManifestUrlByBundleUrl("mainapp/mainapp_comm.shell3d"),
              "mainapp/mainapp");
    EXPECT_EQ(AssetBundleManager::GetManifestUrlByBundleUrl("a/b/x.shell3d"), "a/b/b");
    EXPECT_EQ(AssetBundleManager::GetManifestUrlByBundleUrl("a//b//x.shell3d"), "a/b/b");
    EXPECT_EQ(AssetBundleManager::GetManifestUrlByBundleUrl("x.shell3d"), "StreamingAssets");
    EXPECT_EQ(AssetBundleManager::GetManifestUrlByBundleUrl("/x.shell3d"), "StreamingAssets");
    EXPECT_EQ(AssetBundleManager::GetRealUrl("mainapp/game.shell3d"),
              PathUtil::streamingAssetPath() + "mainapp/game.shell3d");
    // One character is enough here: GetRealUrl goes by the presence of the file and does not need
    // a readable bundle.
    Put(Persistent() / "mainapp/game.shell3d", std::string("x"));
    EXPECT_EQ(AssetBundleManager::GetRealUrl("mainapp/game.shell3d"),
              PathUtil::persistentDataPath() + "mainapp/game.shell3d");
}

TEST_F(AssetBundleManagerTest, DependenciesLoadFirstInManifestOrder) {
    EXPECT_TRUE(manager.GetDependBundles("subapp2/game.shell3d").empty()) << "manifest not loaded yet";
    engine::AssetBundle* game = Load("subapp2/game.shell3d");
    EXPECT_EQ(Who(game), "subapp2/game");
    EXPECT_EQ(manager.GetDependBundles("subapp2/game.shell3d"),
              (Names{"subapp2/ui.shell3d", "subapp2/comm.shell3d"}));
    EXPECT_EQ(Lines("AssetBundleManager>>> 加载依赖:"),
              (Names{"subapp2/ui.shell3d", "subapp2/comm.shell3d"}));
    EXPECT_EQ(Who(manager.GetAssetBundle("subapp2/ui.shell3d")), "subapp2/ui");
    EXPECT_EQ(Who(manager.GetAssetBundle("subapp2/comm.shell3d")), "subapp2/comm");
    // One manifest load serves all three bundles of the folder.
    EXPECT_EQ(Lines("AssetBundleManager>>>>> 加载Manifest成功 :"), Names{"subapp2/subapp2"});
    // Dependencies are logged under their own prefix, so the success line names only the bundle
    // that was asked for.
    EXPECT_EQ(Lines("AssetBundleManager>>> 加载成功:"), Names{"subapp2/game.shell3d"});
    EXPECT_EQ(manager.CurrentCount(), 0);
    EXPECT_EQ(Lines("AssetBundleManager>>>>> Load CurrentCount :"), Names{"0"}) << "logged as a load ends";
    // A bundle that is loaded is answered before LoadAsset returns.
    engine::AssetBundle* again = nullptr;
    // No frame is stepped after this call, so `again` would still be null if the answer came
    // later.
    manager.LoadAsset("subapp2/game.shell3d", [&](engine::AssetBundle* b) { again = b; });
    EXPECT_EQ(again, game);
}

TEST_F(AssetBundleManagerTest, TheMainAppsCommonBundleServesEveryFolder) {
    // Two bundles of the same file name in two folders load side by side.
    engine::AssetBundle* mainCommon = Load("mainapp/comm.shell3d");
    ASSERT_EQ(Who(mainCommon), "mainapp/comm");
    // The game lists ui and comm, but mainapp/comm is already loaded and stands in for
    // subapp2/comm, so only ui is loaded as a dependency.
    engine::AssetBundle* game = Load("subapp2/game.shell3d");
    EXPECT_EQ(Who(game), "subapp2/game");
    EXPECT_EQ(manager.GetAssetBundle("subapp2/comm.shell3d"), nullptr);
    EXPECT_EQ(Lines("AssetBundleManager>>> 加载依赖:"), Names{"subapp2/ui.shell3d"});
    // The substitution applies to dependencies only: a direct request for subapp2/comm still loads
    // that file.
    engine::AssetBundle* ownCommon = Load("subapp2/comm.shell3d");
    EXPECT_EQ(Who(ownCommon), "subapp2/comm");
    EXPECT_EQ(Who(mainCommon), "mainapp/comm");
}

TEST_F(AssetBundleManagerTest, WaitersOfOneLoadAreAnsweredLastFirst) {
    std::vector<int> order;
    for (int i = 1; i <= 3; ++i)
        manager.LoadAsset("mainapp/mainapp_bgm.shell3d",
                          [&order, i](engine::AssetBundle*) { order.push_back(i); });
    // This counts callers, not loads: three requests for one path give 3, although the single
    // success line below shows one load. They are registered before any frame runs.
    EXPECT_EQ(manager.WaitingCount(), 3u);
    ASSERT_TRUE(FramesUntil([&] { return order.size() == 3; }));
    // Callers must not rely on being answered in the order in which they asked.
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(Lines("AssetBundleManager>>> 加载成功:"), Names{"mainapp/mainapp_bgm.shell3d"});
    EXPECT_EQ(manager.WaitingCount(), 0u);
}

TEST_F(AssetBundleManagerTest, WithALimitOfOneTheSecondLoadStartsAfterTheFirstIsAnswered) {
    // Set before the first request, so that the second one finds the only slot taken.
    manager.maxLoadingCount = 1;
    std::vector<std::string> events;
    manager.LoadAsset("mainapp/mainapp_comm.shell3d", [&](engine::AssetBundle*) {
        events.push_back("first answered");
        // Zero also shows that the first caller's own entry is removed before its callback runs.
        EXPECT_EQ(manager.WaitingCount(), 0u) << "the second has not registered yet";
    });
    manager.LoadAsset("mainapp/mainapp_bgm.shell3d",
                      [&](engine::AssetBundle*) { events.push_back("second answered"); });
    int most = 0;
    FramesUntil([&] {
        // Sampled each time the condition is tested. A peak of exactly 1 shows that a load was
        // seen in progress and that two never overlapped.
        most = std::max(most, manager.CurrentCount());
        return events.size() == 2;
    });
    EXPECT_EQ(events, (Names{"first answered", "second answered"}));
    EXPECT_EQ(most, 1);
    EXPECT_EQ(Lines("AssetBundleManager>>> 加载成功:"),
              (Names{"mainapp/mainapp_comm.shell3d", "mainapp/mainapp_bgm.shell3d"}));
}

TEST_F(AssetBundleManagerTest, ASecondRequestMadeWhileTheFirstWaitsForASlotIsAnsweredWithTheSameBundle) {
    // Neither request for the bgm bundle has registered while comm holds the only slot, so each
    // starts a routine; the one that runs second finds the bundle loaded.
    manager.maxLoadingCount = 1;
    std::vector<engine::AssetBundle*> answers;
    // The empty callback is accepted and still counts as a waiter, which is the 1 expected below.
    manager.LoadAsset("mainapp/mainapp_comm.shell3d", {});
    for (int i = 0; i < 2; ++i)
        manager.LoadAsset("mainapp/mainapp_bgm.shell3d",
                          [&](engine::AssetBundle* b) { answers.push_back(b); });
    EXPECT_EQ(manager.WaitingCount(), 1u) << "only comm's routine has its entry";
    ASSERT_TRUE(FramesUntil([&] { return answers.size() == 2; }));
    // Compared by pointer, since two separate copies of the bundle would hold equal text.
    EXPECT_EQ(answers[0], answers[1]);
    EXPECT_EQ(Who(answers[0]), "mainapp/mainapp_bgm");
    EXPECT_EQ(Lines("AssetBundleManager>>> 加载成功:"),
              (Names{"mainapp/mainapp_comm.shell3d", "mainapp/mainapp_bgm.shell3d"}))
        << "one load of each";
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST_F(AssetBundleManagerTest, DisposeAllKeepsExactlyTheExcludedBundles) {
    for (const char* path : {"mainapp/mainapp_comm.shell3d", "mainapp/mainapp_bgm.shell3d",
                             "mainapp/game.shell3d", "subapp2/ui.shell3d"})
        ASSERT_TRUE(Load(path)) << path;
    // Handles are used because they test false once their object is destroyed; a raw pointer would
    // dangle after the disposal and could not be checked.
    engine::Handle<engine::AssetBundle> game = manager.GetAssetBundle("mainapp/game.shell3d");
    engine::Handle<engine::TextAsset> gameText = game->LoadAsset<engine::TextAsset>("who.txt");
    manager.DisposeAll(Names{"mainapp/mainapp_comm.shell3d", "mainapp/mainapp_bgm.shell3d"});
    EXPECT_TRUE(manager.GetAssetBundle("mainapp/mainapp_comm.shell3d"));
    EXPECT_TRUE(manager.GetAssetBundle("mainapp/mainapp_bgm.shell3d"));
    // mainapp/comm was never requested directly. It came in with mainapp/game and goes too,
    // because the exclude list does not name it.
    for (const char* path :
         {"mainapp/game.shell3d", "mainapp/comm.shell3d", "subapp2/ui.shell3d", "subapp2/comm.shell3d"})
        EXPECT_EQ(manager.GetAssetBundle(path), nullptr) << path;
    EXPECT_FALSE(game);
    EXPECT_FALSE(gameText) << "objects loaded from a disposed bundle go with it";
    // Manifests stay: dependencies are known at once.
    EXPECT_EQ(manager.GetDependBundles("mainapp/game.shell3d"), Names{"mainapp/comm.shell3d"});
    // An empty list spares nothing, including the bundles that the previous call kept.
    manager.DisposeAll(Names{});
    EXPECT_EQ(manager.GetAssetBundle("mainapp/mainapp_comm.shell3d"), nullptr);
    // The disposed bundle can be loaded again, which gives the DisposeAsset check below a live
    // bundle and a live text.
    ASSERT_TRUE(Load("mainapp/game.shell3d"));
    gameText = manager.GetAssetBundle("mainapp/game.shell3d")->LoadAsset<engine::TextAsset>("who.txt");
    manager.DisposeAsset("mainapp/game.shell3d");
    EXPECT_EQ(manager.GetAssetBundle("mainapp/game.shell3d"), nullptr);
    EXPECT_FALSE(gameText) << "DisposeAsset unloads the bundle's objects too";
    // Only the DisposeAsset call appears; the two DisposeAll calls above logged nothing under this
    // prefix.
    EXPECT_EQ(Lines("AssetBundleManager>>> Dispose:"), Names{"mainapp/game.shell3d"});
}

TEST_F(AssetBundleManagerTest, TheDownloadedCopyWins) {
    Source("mainapp2", "game", "");
    std::filesystem::rename(temp.Path() / "src/mainapp2", temp.Path() / "src/staging");
    // The text differs from the "mainapp/game" of the streaming copy, so Who tells which of the
    // two files was read.
    Put(temp.Path() / "src/staging/game/who.txt", std::string("downloaded"));
    std::string error;
    ASSERT_TRUE(
        shellpack::PackBundles({temp.Path() / "src/staging", Persistent() / "mainapp", "mainapp"}, {}, error))
        << error;
    EXPECT_EQ(Who(Load("mainapp/game.shell3d")), "downloaded");
}

TEST_F(AssetBundleManagerTest, FailuresReachOnlyTheFailureCallback) {
    bool failed = false;
    EXPECT_EQ(Load("mainapp/none.shell3d", &failed), nullptr);
    EXPECT_TRUE(failed);
    EXPECT_EQ(Lines("AssetBundleManager>>> 加载失败:"), Names{"mainapp/none.shell3d"});
    // A missing manifest is no error: the bundle loads without its dependencies.
    std::filesystem::remove(Streaming() / "subapp2/subapp2");
    // Nothing earlier in this test read the subapp2 manifest, so deleting its file takes effect
    // here. Once loaded, a manifest is kept in memory.
    EXPECT_EQ(Who(Load("subapp2/game.shell3d")), "subapp2/game");
    EXPECT_EQ(Lines("AssetBundleManager>>>>> 加载Manifest失败 :"), Names{"subapp2/subapp2"});
    // Without the manifest the manager does not know of ui, so it is never tried, although its
    // file is still there.
    EXPECT_EQ(manager.GetAssetBundle("subapp2/ui.shell3d"), nullptr);
    // A missing dependency is skipped.
    std::filesystem::remove(Streaming() / "mainapp/comm.shell3d");
    // The mainapp manifest still lists comm, so this load runs into the absent file itself and not
    // into an empty dependency list.
    EXPECT_EQ(Who(Load("mainapp/game.shell3d")), "mainapp/game");
}

TEST_F(AssetBundleManagerTest, AMissingDependencyIsSkippedAndTheNextStillLoads) {
    std::filesystem::remove(Streaming() / "subapp2/ui.shell3d"); // game -> ui, comm
    // The absent bundle comes first in the dependency list, so comm being loaded below shows that
    // the manager goes on past a failure.
    EXPECT_EQ(Who(Load("subapp2/game.shell3d")), "subapp2/game");
    EXPECT_EQ(manager.GetAssetBundle("subapp2/ui.shell3d"), nullptr);
    EXPECT_EQ(Who(manager.GetAssetBundle("subapp2/comm.shell3d")), "subapp2/comm");
    // The failure is logged for the dependency, while the requested bundle still reaches its
    // success callback.
    EXPECT_EQ(Lines("AssetBundleManager>>> 加载失败:"), Names{"subapp2/ui.shell3d"});
}

TEST_F(AssetBundleManagerTest, AFolderInThePersistentDataIsNoDownloadedCopy) {
    // The directory has exactly the bundle's name, so a check for mere existence would pick it;
    // only a regular file counts as a downloaded copy.
    std::filesystem::create_directories(Persistent() / "mainapp/game.shell3d");
    EXPECT_EQ(AssetBundleManager::GetRealUrl("mainapp/game.shell3d"),
              PathUtil::streamingAssetPath() + "mainapp/game.shell3d");
    EXPECT_EQ(Who(Load("mainapp/game.shell3d")), "mainapp/game");
}

TEST_F(AssetBundleManagerTest, ABundleLoadedElsewhereMeanwhileAnswersWithThatBundle) {
    // Another loader opened the file (as a script may): the manager's request ends with that bundle.
    engine::AssetBundle* outside =
        engine::AssetBundle::LoadFromFile(Streaming() / "mainapp/mainapp_bgm.shell3d");
    ASSERT_TRUE(outside);
    // Drops whatever the outside load logged, so the error count below covers the manager's
    // request alone.
    log.Clear();
    EXPECT_EQ(Load("mainapp/mainapp_bgm.shell3d"), outside);
    // The manager now keeps the outside bundle under its own path, as if it had loaded it.
    EXPECT_EQ(manager.GetAssetBundle("mainapp/mainapp_bgm.shell3d"), outside);
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST_F(AssetBundleManagerTest, TheManifestAloneAndTheSceneFlag) {
    bool done = false;
    // The key has no extension; it is the form that GetManifestUrlByBundleUrl returns.
    manager.LoadAssetBundleManifest("mainapp/mainapp", [&] { done = true; });
    ASSERT_TRUE(FramesUntil([&] { return done; }));
    // The manifest object outlives the bundle it came from, so dependencies can be looked up while
    // that bundle is no longer loaded.
    ASSERT_TRUE(manager.GetManifest("mainapp/mainapp"));
    EXPECT_EQ(manager.GetDependBundles("mainapp/game.shell3d"), Names{"mainapp/comm.shell3d"});
    for (engine::AssetBundle* b : engine::AssetBundle::GetAllLoadedAssetBundles())
        EXPECT_NE(b->Name(), "mainapp/mainapp") << "the manifest bundle was unloaded";
    ASSERT_TRUE(Load("mainapp/game.shell3d"));
    const std::string scene = R"({"objects": []})";
    world->Scenes().LoadSceneFromJson(scene, "A", engine::LoadSceneMode::Single);
    EXPECT_TRUE(manager.GetAssetBundle("mainapp/game.shell3d")) << "the flag is off by default";
    manager.disposeAssetsOnSceneLoad = true;
    // With the flag on, an additive load still disposes nothing: the scenes already open stay and
    // may be using the bundles. Only a Single load, as below, triggers the disposal.
    world->Scenes().LoadSceneFromJson(scene, "B", engine::LoadSceneMode::Additive);
    EXPECT_TRUE(manager.GetAssetBundle("mainapp/game.shell3d"));
    world->Scenes().LoadSceneFromJson(scene, "C", engine::LoadSceneMode::Single);
    // No frame is stepped after the scene load, so the disposal has to happen within it.
    EXPECT_EQ(manager.GetAssetBundle("mainapp/game.shell3d"), nullptr);
}

TEST_F(AssetBundleManagerTest, TwoCallersOfOneManifestInOneFrameAreBothAnswered) {
    // Only the number of answers is checked, so the order of the two callers is left open.
    std::vector<int> answered;
    manager.LoadAssetBundleManifest("subapp2/subapp2", [&] { answered.push_back(1); });
    manager.LoadAssetBundleManifest("subapp2/subapp2", [&] { answered.push_back(2); });
    ASSERT_TRUE(FramesUntil([&] { return answered.size() == 2; }));
    // The wait stops at the second answer; these further frames give a repeated answer the chance
    // to show up in the count.
    Frames(5);
    EXPECT_EQ(answered.size(), 2u) << "each caller once";
    ASSERT_TRUE(manager.GetManifest("subapp2/subapp2"));
    EXPECT_EQ(manager.GetDependBundles("subapp2/game.shell3d"),
              (Names{"subapp2/ui.shell3d", "subapp2/comm.shell3d"}));
    EXPECT_EQ(log.Count(engine::LogType::Exception), 0);
}

TEST_F(AssetBundleManagerTest, DisposeAllCancelsLoadsAndTheirCallersHearNothing) {
    int answers = 0;
    // Both callbacks raise the same counter, so a cancelled load that reported either success or
    // failure would be noticed.
    manager.LoadAsset(
        "subapp2/game.shell3d", [&](engine::AssetBundle*) { ++answers; }, [&] { ++answers; });
    // One frame lets the load get under way, so DisposeAll meets a running routine.
    Frame();
    manager.DisposeAll();
    // Enough frames for a routine that survived the cancellation to finish and answer.
    Frames(20);
    EXPECT_EQ(answers, 0);
    // The cancelled load must give back its slot; a count left above zero would go on using up
    // maxLoadingCount for later loads.
    EXPECT_EQ(manager.CurrentCount(), 0);
    EXPECT_EQ(manager.WaitingCount(), 0u);
    EXPECT_TRUE(Load("subapp2/game.shell3d")) << "a manifest load cut short leaves no mark behind";
}

TEST_F(AssetBundleManagerTest, ScriptsLoadAndDispose) {
    shelltest::LuaTestState lua(&OpenAssetsBindings);
    // The callbacks assign the globals `got` and `failed`, which Eval can read afterwards. The
    // second request passes nil for the success callback, which is accepted.
    lua.Run(R"(
        local m = Shell.AssetBundleManager.Instance
        m.debug = false
        m:LoadAsset("subapp2/game.shell3d", function(ab) got = ab end, function() failed = true end)
        m:LoadAsset("subapp2/none.shell3d", nil, function() failed = true end)
    )");
    // Both failure callbacks set `failed`, but if the game bundle failed, `got` would stay nil and
    // the condition would never hold.
    ASSERT_TRUE(FramesUntil([&] { return lua.Eval("got ~= nil and failed") == "true"; }));
    // The list arrives in Lua as a plain sequence, so table.concat can join it in manifest order.
    EXPECT_EQ(
        lua.Eval(
            "table.concat(Shell.AssetBundleManager.Instance:GetDependBundles('subapp2/game.shell3d'), ',')"),
        "subapp2/ui.shell3d,subapp2/comm.shell3d");
    EXPECT_EQ(lua.Eval("Shell.AssetBundleManager.IsInited()"), "true");
    EXPECT_EQ(lua.Eval("rawget(_G, 'AssetBundleManager')"), "nil") << "a script-host class, not a global";
    // The exclude 'ui' keeps "subapp2/ui.shell3d", so an entry need not be the full bundle path.
    lua.Run("Shell.AssetBundleManager.Instance:DisposeAll({'ui'})");
    EXPECT_TRUE(manager.GetAssetBundle("subapp2/ui.shell3d"));
    EXPECT_FALSE(manager.GetAssetBundle("subapp2/game.shell3d"));
}

} // namespace
