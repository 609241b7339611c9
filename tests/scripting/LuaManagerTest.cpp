// The Lua manager: start sequence, singleton rules, close and fresh state, the Lua bundle lookup
// (naming rule, lazy folder bundles, the persistent-folder fallback), the script entry points and
// the level-loaded call.
#include "scripting/LuaManager.h"

#include "engine/bundle/AssetBundle.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/device/Device.h"
#include "engine/io/Folders.h"
#include "engine/script/ScriptError.h"
#include "scripting/LuaLoader.h"
#include "scripting/LuaLooper.h"
#include "tests/scripting/ScriptHostTest.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using engine::LogType;
using shell::LuaLoader;
using shell::LuaManager;

// Counts its runs in a global that survives nothing but the state.
constexpr const char* kCountingMain = R"lua(
mainFileRuns = (mainFileRuns or 0) + 1
function Main()
  mainCalls = (mainCalls or 0) + 1
  local cjson = require "cjson"
  mainJson = cjson.encode({ok = true})
end
)lua";

// Tests write their bundles before the first Host() or Eval() call, because that call starts the
// manager and runs the main script.
class LuaManagerTest : public shelltest::ScriptHostTest {};

// Follows one start from the script side and the C++ side, then asks for the instance again. The
// counters in kCountingMain stay at 1 if the main script and Main ran a single time.
TEST_F(LuaManagerTest, InstanceRunsTheStartSequenceOnce) {
    InstallHost(kCountingMain);
    LuaManager& host = Host();
    EXPECT_TRUE(LuaManager::IsInited());
    EXPECT_EQ(host.gameObject().Name(), "[LuaManager]");
    EXPECT_EQ(host.gameObject().GetScene(), world->Scenes().PersistentScene());
    EXPECT_EQ(Eval("mainFileRuns"), "1");
    EXPECT_EQ(Eval("mainCalls"), "1");
    // Main encodes this value itself, so cjson has to be available to require before Main is
    // called.
    EXPECT_EQ(Eval("mainJson"), R"({"ok":true})");
    EXPECT_EQ(Eval("type(UpdateBeat) .. type(LateUpdateBeat) .. type(FixedUpdateBeat)"), "tabletabletable");
    // The main script requires only cjson; cjson.safe is found in package.loaded without a script
    // asking for it.
    EXPECT_EQ(Eval("type(package.loaded['cjson.safe'])"), "table");
    EXPECT_EQ(Eval("type(WaitForSeconds) .. type(WrapLuaCoroutine) .. type(StopAllCoroutine)"),
              "functionfunctionfunction");
    EXPECT_EQ(Eval("Shell.LuaManager.IsInited"), "true");
    // Scripts may compare the manager with ==, so two reads of Instance have to give equal values.
    EXPECT_EQ(Eval("Shell.LuaManager.Instance == Shell.LuaManager.Instance"), "true");
    EXPECT_EQ(host.Loader()->BundleKeys(),
              (std::vector<std::string>{"lua", "lua_comm", "lua_misc", "lua_system"}));
    // Stops the test here when there is no driver, since the next line dereferences it.
    ASSERT_NE(host.Looper(), nullptr);
    EXPECT_EQ(host.Looper()->gameObject().GetInstanceID(), host.gameObject().GetInstanceID());

    EXPECT_EQ(LuaManager::Instance(), &host);
    EXPECT_EQ(Eval("mainFileRuns"), "1");
    EXPECT_EQ(log.Count(LogType::Exception), 0);
}

// The newcomer gives way, not the running host. Its object is destroyed while the component is
// being added, so AddComponent has nothing to return and gives null.
TEST_F(LuaManagerTest, ASecondManagerDestroysItsOwnObject) {
    InstallHost(kCountingMain);
    LuaManager& host = Host();
    engine::GameObject* other = engine::GameObject::Create("Other");
    // Taken before the component is added: afterwards the raw pointer may no longer be used, while
    // the handle can still tell that the object is gone.
    engine::Handle<engine::GameObject> otherHandle(other);
    EXPECT_EQ(other->AddComponent<LuaManager>(), nullptr);
    EXPECT_FALSE(otherHandle.IsAlive());
    EXPECT_EQ(LuaManager::Instance(), &host);
    EXPECT_EQ(Eval("mainFileRuns"), "1");
    ASSERT_NE(host.Lua(), nullptr);
    // Removing the duplicate must not take the first manager's Lua state down with it.
    EXPECT_TRUE(host.Lua()->IsOpen());
}

// Close drops the state, the loader, the driver and the bundles but keeps the game object, and
// with it the instance. Only after the object is destroyed can the next access start a new
// manager.
TEST_F(LuaManagerTest, CloseDisposesEverythingAndTheNextInstanceStartsAFreshState) {
    InstallHost(kCountingMain);
    LuaManager* host = &Host();
    Run("leftover = 42");
    // Handles to the loaded assets show after Close whether the objects themselves were destroyed,
    // not just the list of bundles emptied.
    std::vector<engine::Handle<engine::Object>> loadedFromBundles;
    for (engine::AssetBundle* bundle : engine::AssetBundle::GetAllLoadedAssetBundles())
        for (engine::Object* asset : bundle->LoadAllAssets())
            loadedFromBundles.emplace_back(asset);
    // Keeps the check after Close from passing on an empty list.
    ASSERT_GE(loadedFromBundles.size(), 4u);
    host->Close();
    for (auto& asset : loadedFromBundles) // the bundles went with the objects loaded from them
        EXPECT_FALSE(asset.IsAlive());
    EXPECT_EQ(host->Lua(), nullptr);
    EXPECT_EQ(host->Loader(), nullptr);
    EXPECT_EQ(host->Looper(), nullptr);
    EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
    EXPECT_TRUE(LuaManager::IsInited()); // until its object is destroyed
    world->DestroyImmediate(&host->gameObject());
    EXPECT_FALSE(LuaManager::IsInited());

    // This Eval starts the new manager. The leftover global is gone, and the run counters read 1
    // and not 2, because they live in the Lua state and began anew with it.
    EXPECT_EQ(Eval("leftover"), "nil");
    EXPECT_EQ(Eval("mainFileRuns"), "1");
    EXPECT_EQ(Eval("mainCalls"), "1");
    Frame();
    EXPECT_EQ(log.Count(LogType::Exception), 0);
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

// The folders, lowercased and joined by underscores after "lua_", give the bundle key; the file
// name keeps its case and gets ".lua" if missing, then ".bytes". "Sub/Game/Play.lua" becomes
// "lua_sub_game" and "Play.lua.bytes". A script without a folder belongs to "lua", and a leading
// "./" is ignored.
TEST_F(LuaManagerTest, NamingRuleMapsScriptPathsToBundleKeysAndAssetNames) {
    struct Case {
        const char* file;
        const char* key;
        const char* asset;
    };
    for (const Case& c : {Case{"Comm/Main.lua", "lua_comm", "Main.lua.bytes"},
                          Case{"Comm/Main", "lua_comm", "Main.lua.bytes"},
                          Case{"Sub/Game/Play.lua", "lua_sub_game", "Play.lua.bytes"},
                          Case{"ShellEngine/UI/Panel", "lua_shellengine_ui", "Panel.lua.bytes"},
                          Case{"event.lua", "lua", "event.lua.bytes"},
                          Case{"./System/coroutine.lua", "lua_system", "coroutine.lua.bytes"}}) {
        EXPECT_EQ(LuaLoader::BundleKeyOf(c.file), c.key) << c.file;
        EXPECT_EQ(LuaLoader::AssetNameOf(c.file), c.asset) << c.file;
    }
    // The way back from a bundle file to its key: folder and extension are dropped and the rest is
    // lowercased. It has to yield the same keys as BundleKeyOf, or a registered bundle would not
    // be found for its scripts.
    EXPECT_EQ(LuaLoader::KeyOfBundleName("lua/lua_comm.shell3d"), "lua_comm");
    EXPECT_EQ(LuaLoader::KeyOfBundleName("lua/Lua_System_Reflection.shell3d"), "lua_system_reflection");
    EXPECT_EQ(LuaLoader::KeyOfBundleName("lua/lua.shell3d"), "lua");
}

TEST_F(LuaManagerTest, AFolderBundleIsRegisteredOnTheFirstMissAndTheReadRetried) {
    InstallHost(kCountingMain);
    // The bundle lies on disk before the manager starts, and yet it is not registered by the
    // start: only the first request for a script in that folder brings it in.
    WriteLuaBundle("lua_sub_game",
                   {{"Play.lua", "local M = {name = 'play'} playRuns = (playRuns or 0) + 1 return M"}});
    LuaManager& host = Host();
    EXPECT_FALSE(host.Loader()->HasBundle("lua_sub_game"));
    auto module = host.RequireFile("Sub/Game/Play");
    ASSERT_TRUE(module.Ok()) << module.Message();
    EXPECT_TRUE(module.Value().IsValid());
    EXPECT_TRUE(host.Loader()->HasBundle("lua_sub_game"));
    // One module however the path is written; require from Lua finds it too.
    EXPECT_TRUE(host.RequireFile("Sub/Game/Play.lua").Ok());
    // Dots work as folder separators in require, so this names the script that RequireFile loaded
    // above.
    Run("assert(require('Sub.Game.Play').name == 'play')");
    // A script's require under any spelling of the path is the same module as RequireFile's.
    Run(R"(
        local t = require('Sub/Game/Play')
        assert(t == require('Sub.Game.Play') and t == require('Sub/Game/Play.lua'))
        assert(t == Shell.LuaManager.Instance:RequireFile('Sub/Game/Play'))
    )");
    // A second run under another spelling would have made this 2, and the modules would have been
    // different tables.
    EXPECT_EQ(Eval("playRuns"), "1");

    auto missing = host.RequireFile("Nowhere/Script");
    ASSERT_FALSE(missing.Ok()) << "a missing script must fail";
    // The message names the path with ".lua" added, though the request came without it.
    EXPECT_NE(missing.Message().find("Nowhere/Script.lua"), std::string::npos) << missing.Message();
    // A failed lookup must not leave a key behind for a bundle that does not exist.
    EXPECT_FALSE(host.Loader()->HasBundle("lua_nowhere"));
}

TEST_F(LuaManagerTest, ABundleOnlyInThePersistentFolderIsStillRegistered) {
    InstallSupport();
    // InstallSupport brings no main script of its own here, so the one in the persistent folder is
    // the only one to be found.
    WriteLuaBundle("lua_comm", {{"Main.lua", kCountingMain}}, PersistentRoot());
    // If both roots were the same folder, the fallback would not be exercised and the test would
    // prove nothing.
    ASSERT_NE(DataRoot(), PersistentRoot());
    EXPECT_EQ(Eval("mainCalls"), "1");
    EXPECT_TRUE(Host().Loader()->HasBundle("lua_comm"));
}

// The same bundle lies in both roots with different main scripts; the global set by Main tells
// which copy was loaded.
TEST_F(LuaManagerTest, OffADeviceTheDataRootsBundleWinsOverThePersistentOne) {
    InstallHost("function Main() from = 'data root' end");
    WriteLuaBundle("lua_comm", {{"Main.lua", "function Main() from = 'persistent' end"}}, PersistentRoot());
    EXPECT_EQ(Eval("from"), "data root");
}

TEST_F(LuaManagerTest, ReRegisteringABundleReplacesItOnlyWhenTheNewFileLoads) {
    // The version is set by the file body and not by Main, so a DoFile of the main script shows
    // which bundle serves it.
    InstallHost("version = 1");
    LuaManager& host = Host();
    std::filesystem::path file = DataRoot() / "lua/lua_comm.shell3d";

    // Cutting the file in half makes the next load fail while the bundle already registered under
    // this key is still in use.
    std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2); // damaged on disk
    host.Loader()->AddBundle("lua/lua_comm.shell3d");
    EXPECT_EQ(log.Count(LogType::Error, "Failed to load asset bundle"), 1);
    EXPECT_TRUE(host.Loader()->HasBundle("lua_comm"));
    EXPECT_TRUE(host.DoFile(LuaManager::kMainScript).Ok()); // the earlier bundle still serves
    EXPECT_EQ(Eval("version"), "1");

    WriteLuaBundle("lua_comm", {{"Main.lua", "version = 2"}});
    host.Loader()->AddBundle("lua/lua_comm.shell3d");
    EXPECT_TRUE(host.DoFile(LuaManager::kMainScript).Ok());
    EXPECT_EQ(Eval("version"), "2");
    // The start registers four bundles. A replacement that kept its predecessor loaded would make
    // this five.
    EXPECT_EQ(engine::AssetBundle::GetAllLoadedAssetBundles().size(), 4u); // the old one went
}

TEST_F(LuaManagerTest, AScriptClosingTheHostCanStartAFreshOneInTheSameCall) {
    InstallHost(kCountingMain);
    // The id is kept as a number because the old manager is destroyed by the script; comparing
    // addresses could mislead if the memory were used again.
    int oldId = Host().GetInstanceID();
    // The lines after Close still run in the state that was just closed, so that state has to last
    // until this call returns. The order matters too: the object must be destroyed before Instance
    // is read, or the closed manager would be returned.
    Run(R"(
        Shell.LuaManager.Instance:Close()
        Engine.Object.DestroyImmediate(Engine.GameObject.Find('[LuaManager]'))
        assert(not Shell.LuaManager.IsInited)
        assert(Shell.LuaManager.Instance ~= nil)
    )");
    ASSERT_TRUE(LuaManager::IsInited());
    LuaManager& fresh = Host();
    EXPECT_NE(fresh.GetInstanceID(), oldId);
    EXPECT_EQ(Eval("mainCalls"), "1"); // Main ran in the fresh state
    // The fresh manager loads the same bundle files while the old script is still on the stack, so
    // Close must have unloaded them by then.
    EXPECT_EQ(log.Count(LogType::Error, "already loaded"), 0);
    Frames(2);
    EXPECT_NE(fresh.Looper(), nullptr);
    EXPECT_EQ(log.Count(LogType::Exception), 0);
}

// Off a device the data root is the streaming assets folder, on Android the persistent one. The
// two main scripts leave different globals, which shows which copy ran.
TEST_F(LuaManagerTest, TheDataRootIsThePersistentFolderOnADevice) {
    EXPECT_EQ(LuaLoader::DataRoot(), engine::AppFolders::StreamingAssetsPath() + "/");
    engine::Device::SetPlatform(engine::RuntimePlatform::Android);
    EXPECT_EQ(LuaLoader::DataRoot(), engine::AppFolders::PersistentDataPath() + "/");
    // On a device the package's copy is not the data root: a main script there alone is found
    // through the persistent folder only when it lies there.
    InstallSupport();
    WriteLuaBundle("lua_comm", {{"Main.lua", "function Main() fromPackage = true end"}});
    WriteLuaBundle("lua_comm", {{"Main.lua", kCountingMain}}, PersistentRoot());
    // Bare tables are enough for the three events here: the main script does not subscribe to them
    // and the test runs no frame that would tick them.
    WriteLuaBundle("lua", {{"ShellSupport.lua", "UpdateBeat, LateUpdateBeat, FixedUpdateBeat = {}, {}, {}"}},
                   PersistentRoot());
    EXPECT_EQ(Eval("mainCalls"), "1");
    EXPECT_EQ(Eval("fromPackage"), "nil");
}

// An additive load leaves the list empty; a single load calls the script function once with the
// name of the new scene.
TEST_F(LuaManagerTest, OnLevelWasLoadedFollowsSingleModeLoadsOnly) {
    InstallHost(R"lua(
levels = {}
function OnLevelWasLoaded(name) levels[#levels + 1] = name end
)lua");
    Host();
    const std::string scene = R"({"objects": [{"name": "Thing"}]})";
    world->Scenes().LoadSceneFromJson(scene, "Extra", engine::LoadSceneMode::Additive);
    EXPECT_EQ(Eval("#levels"), "0");
    world->Scenes().LoadSceneFromJson(scene, "Level2", engine::LoadSceneMode::Single);
    EXPECT_EQ(Eval("#levels .. ':' .. levels[1]"), "1:Level2");
    EXPECT_TRUE(LuaManager::IsInited()); // persistent across the single load

    // After Close there is no Lua state to call into, so the next single load must pass without a
    // logged exception.
    Host().Close();
    world->Scenes().LoadSceneFromJson(scene, "Level3", engine::LoadSceneMode::Single);
    EXPECT_EQ(log.Count(LogType::Exception), 0);
}

// An error in the script's level function ends up in the log and does not reach the code that
// loads the scene.
TEST_F(LuaManagerTest, AFailingLevelCallIsLoggedAndAClosedHostRefusesScripts) {
    InstallHost("function OnLevelWasLoaded(name) error('no level ' .. name) end");
    LuaManager& host = Host();
    world->Scenes().LoadSceneFromJson(R"({"objects": []})", "Level2", engine::LoadSceneMode::Single);
    EXPECT_TRUE(log.Contains("no level Level2"));
    host.Close();
    // No such script was installed, but the message speaks of the closed manager: that check comes
    // before the lookup.
    engine::script::ScriptResult done = host.DoFile("Game/Plain");
    ASSERT_FALSE(done.Ok());
    EXPECT_NE(done.Message().find("the Lua manager is closed"), std::string::npos) << done.Message();
}

TEST_F(LuaManagerTest, ScriptEntryPointsRunCodeAndCallDottedFunctions) {
    InstallHost(R"lua(
Calc = {Deep = {}}
function Calc.Deep.Sum(a, b) return a + b, "sum", {a, b} end
requireCount = 0
)lua");
    WriteLuaBundle("lua_game", {{"Counter.lua", "requireCount = requireCount + 1 return {kind = 'counter'}"},
                                {"Plain.lua", "plainRuns = (plainRuns or 0) + 1"}});
    LuaManager& host = Host();

    // The name is resolved step by step through the tables Calc and Deep. The three return values
    // come back in order as a list: 2 + 3.5 = 5.5, the string and the table.
    auto called = host.CallFunction("Calc.Deep.Sum", {2, 3.5});
    ASSERT_TRUE(called.Ok()) << called.Message();
    auto& results = called.Value();
    ASSERT_TRUE(results.has_value());
    ASSERT_EQ(results->size(), 3u);
    // Results are held as std::any: a Lua number is a double, a string a std::string and a table a
    // LuaRef. any_cast throws on any other type, so these lines check the types as well as the
    // values.
    EXPECT_EQ(std::any_cast<double>((*results)[0]), 5.5);
    EXPECT_EQ(std::any_cast<std::string>((*results)[1]), "sum");
    EXPECT_TRUE(std::any_cast<engine::script::LuaRef>((*results)[2]).IsValid());

    // A missing function is not a failed call: the result holds an empty optional, and a warning
    // names the function.
    EXPECT_FALSE(host.CallFunction("Calc.Deep.Missing").Value().has_value());
    EXPECT_EQ(log.Count(LogType::Warning, "Lua function Calc.Deep.Missing not exists"), 1);
    // Here even the first name is missing, so the lookup has to stop at nil instead of indexing
    // it.
    EXPECT_FALSE(host.CallFunction("Nothing.At.All").Value().has_value());

    // The same from Lua: arguments and results as tables.
    EXPECT_EQ(Eval("Shell.LuaManager.Instance:CallFunction('Calc.Deep.Sum', {1, 2})[1]"), "3");
    EXPECT_EQ(Eval("Shell.LuaManager.Instance:CallFunction('Calc.Deep.Missing')"), "nil");
    EXPECT_EQ(Eval("Shell.LuaManager.Instance.Lua == _G"), "true");

    EXPECT_TRUE(host.RequireFile("Game/Counter").Ok());
    EXPECT_TRUE(host.RequireFile("Game/Counter").Ok());
    Run("Shell.LuaManager.Instance:RequireFile('Game/Counter')");
    // RequireFile runs a script once and then hands out the loaded module, also when called from
    // Lua.
    EXPECT_EQ(Eval("requireCount"), "1");
    EXPECT_TRUE(host.DoFile("Game/Plain").Ok());
    EXPECT_TRUE(host.DoFile("Game/Plain.lua").Ok());
    Run("Shell.LuaManager.Instance:DoFile('Game/Plain')");
    // DoFile keeps no module: the two C++ calls and the one from Lua each ran the script, with or
    // without the extension.
    EXPECT_EQ(Eval("plainRuns"), "3");

    // The leading "=" makes Lua use the rest of the chunk name as it stands, so the error below
    // begins with "snippet:1:" and not with a quoted piece of the source.
    EXPECT_TRUE(host.DoLuaString("fromString = 7", "=snippet").Ok());
    EXPECT_EQ(Eval("fromString"), "7");
    engine::script::ScriptResult boom = host.DoLuaString("error('boom')", "=snippet");
    ASSERT_FALSE(boom.Ok()) << "DoLuaString must give the script error";
    EXPECT_NE(boom.Message().find("snippet:1: boom"), std::string::npos) << boom.Message();
    EXPECT_NE(boom.Error()->Traceback().find("stack traceback"), std::string::npos);

    // Dropping the outer table leaves a thousand small tables unreachable, so a full collection
    // has something to free. The check asks only for a smaller count, as the exact amount is up to
    // Lua.
    Run("garbage = {} for i = 1, 1000 do garbage[i] = {i} end garbage = nil");
    double before = Number("collectgarbage('count')");
    host.LuaGC();
    EXPECT_LT(Number("collectgarbage('count')"), before);
}

// One script fails while Main runs, the other does not even compile. In both cases the manager
// stays the instance, but it gets no driver.
TEST_F(LuaManagerTest, AFailingMainIsLoggedWithItsTracebackAndLeavesTheHostWithoutDriver) {
    struct Case {
        const char* name;
        const char* main;
        const char* error;
        int tracebacks; // a syntax error has no running code to trace
    };
    for (const Case& c : {Case{"error in Main", "function Main() local t = nil; return t.field end",
                               "attempt to index local 't'", 1},
                          Case{"syntax error", "function Main( end", "Comm/Main.lua:1", 0}}) {
        SCOPED_TRACE(c.name);
        // In the first case the file body has run, so OnLevelWasLoaded does exist when the scene
        // loads; levelCalled staying nil shows that a host whose start failed does not call it.
        InstallHost(std::string(c.main) + "\nfunction OnLevelWasLoaded() levelCalled = true end");
        // Clears the entries of the previous case, since the counts below are exact.
        log.Clear();
        LuaManager& host = Host();
        EXPECT_TRUE(LuaManager::IsInited());
        EXPECT_EQ(host.Looper(), nullptr);
        EXPECT_EQ(log.Count(LogType::Exception, c.error), 1);
        EXPECT_EQ(log.Count(LogType::Exception, "stack traceback"), c.tracebacks);
        world->Scenes().LoadSceneFromJson(R"({"objects": []})", "Next", engine::LoadSceneMode::Single);
        EXPECT_EQ(Eval("levelCalled"), "nil");
        Frames(3);
        EXPECT_TRUE(LuaManager::IsInited());
        host.Close();
        // Close alone would leave this manager as the instance, and the next case would get it
        // back instead of starting its own.
        world->DestroyImmediate(&host.gameObject());
    }
}

// The main script defines no Main function, and no lua_math bundle was installed. Both are
// optional: the driver is still created and nothing is logged, not even a warning.
TEST_F(LuaManagerTest, MissingBundlesAndAMissingMainFunctionAreNotErrors) {
    InstallHost("mainFileRuns = 1");
    LuaManager& host = Host();
    EXPECT_EQ(Eval("mainFileRuns"), "1");
    EXPECT_NE(host.Looper(), nullptr);
    EXPECT_FALSE(host.Loader()->HasBundle("lua_math"));
    EXPECT_EQ(log.Count(LogType::Exception), 0);
    EXPECT_EQ(log.Count(LogType::Error), 0);
    EXPECT_EQ(log.Count(LogType::Warning), 0);
}

} // namespace
