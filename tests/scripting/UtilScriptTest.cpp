// The script utility library as scripts see it: Shell.Util, Shell.LuaHelper, MathUtil, PoolManager,
// Messenger and TransformExtension in a Lua state with the engine core bindings, and the analytics
// and native calls they reach through the plugin manager (recorded by a native bridge that stands in
// for the native SDK).
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/device/Device.h"
#include "engine/script/Bindings.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/LuaState.h"
#include "engine/script/bindings/CoreBindings.h"
#include "platform/AndroidHelper.h"
#include "platform/NativeBridge.h"
#include "platform/PluginManager.h"
#include "scripting/Messenger.h"
#include "scripting/MessengerHelper.h"
#include "scripting/PoolManager.h"
#include "scripting/Util.h"
#include "scripting/bindings/UtilityBindings.h"
#include "tests/scripting/RecordingBridge.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>
#include <lua.hpp>

namespace {

using shell::NativeArg;
using shell::StringMap;

// A component with an event, for clearing events by name.
class Announcer : public engine::Behaviour {
    SHELL_OBJECT(Announcer, engine::Behaviour)
public:
    // Events with and without an argument are separate template types, so the binding and the
    // clearing by name are tried on both.
    engine::Event<int> changed;
    engine::Event<> pinged;
    static inline engine::Event<> reset; // a static event of the class
};
SHELL_DEFINE_TYPE(Announcer) {}

// Collects the core bindings, the utility bindings and Announcer in one set. Announcer is put
// under "Test", so scripts reach its class table as Test.Announcer; the event names scripts use,
// such as "OnChanged", are the ones given here, not the names of the C++ fields.
std::shared_ptr<const engine::script::Bindings> MakeBindings() {
    auto bindings = std::make_shared<engine::script::Bindings>();
    engine::script::OpenCoreBindings(*bindings);
    shell::OpenUtilityBindings(*bindings);
    bindings->Class<Announcer>("Test")
        .Event("OnChanged", [](Announcer& a) -> engine::Event<int>& { return a.changed; })
        .Event("OnPinged", [](Announcer& a) -> engine::Event<>& { return a.pinged; })
        .StaticEvent("OnReset", []() -> engine::Event<>& { return Announcer::reset; });
    return bindings;
}

// Gives each test its own Lua state and a bridge that records native calls in place of making
// them. Tests drive the library by running Lua text through Run or ErrorOf and then check the C++
// side: recorded calls, log lines, listener counts or objects in the world.
class UtilScript : public shelltest::EngineTest {
protected:
    UtilScript() {
        // The bindings are built once, by the first test, and shared by the states of the later
        // ones; each state still has to install them.
        static const auto bindings = MakeBindings();
        EXPECT_TRUE(lua.Install(bindings).Ok());
    }
    // Messenger's listeners are static and may hold Lua functions. A destructor body runs before
    // the members are destroyed, so the listeners are dropped while the Lua state still exists,
    // and none is left for the next test.
    ~UtilScript() override { shell::Messenger::Cleanup(); }

    // The "=" in the chunk name makes Lua use the rest as it stands, so messages begin with
    // "test:" and a line number instead of quoting the source.
    void Run(const std::string& code) {
        engine::script::ScriptResult result = lua.DoString(code, "=test");
        EXPECT_TRUE(result.Ok()) << result.Message();
    }
    // The counterpart of Run for code that must raise: it reports a failure when the code
    // succeeds, and returns the message so that the caller can search it.
    std::string ErrorOf(const std::string& code) {
        engine::script::ScriptResult result = lua.DoString(code, "=test");
        EXPECT_FALSE(result.Ok()) << "no error from: " << code;
        return result.Message();
    }
    // PushObject leaves the object on the Lua stack and lua_setglobal pops it, so the stack is as
    // high afterwards as before.
    void SetGlobal(const char* name, const engine::Object* object) {
        engine::script::PushObject(lua.L(), object);
        lua_setglobal(lua.L(), name);
    }

    // Members are destroyed in reverse order, so the Lua state declared after the bridge goes
    // first, and the bridge is still in place while the state closes.
    shelltest::ScopedRecordingBridge bridge;
    engine::script::LuaState lua;
};

TEST_F(UtilScript, ConversionsTakeScriptValues) {
    // Ties go to the even neighbour, 2.5 to 2 and 3.5 to 4. Float turns 0.125 into 0.12;
    // formatting with six decimals hides the small error that a float nearest to 0.12 carries.
    Run(R"(
        local U = Shell.Util
        assert(U.Int(2.5) == 2 and U.Int(3.5) == 4)
        assert(U.Int("12") == 12 and U.Int(true) == 1 and U.Int(nil) == 0)
        assert(string.format("%.6f", U.Float(0.125)) == "0.120000")
        assert(U.Uid("item_3_bear") == "bear")
        assert(#U.GUID() == 36)
    )");
    // A number with a fraction is rounded, but a text must be a whole integer, so '2.5' raises
    // where 2.5 does not. A table fits no overload and fails earlier, in the matching of
    // arguments.
    EXPECT_NE(ErrorOf("Shell.Util.Int('2.5')").find("not in a correct format"), std::string::npos);
    EXPECT_NE(ErrorOf("Shell.Util.Int({})").find("invalid arguments to method: Util.Int"), std::string::npos);
}

TEST_F(UtilScript, SendEventMapReachesTheAnalyticsFacadeOnADevice) {
    // Must come before the first event: the registration expected as the first recorded call is
    // made only on a device.
    engine::Device::SetPlatform(engine::RuntimePlatform::Android);
    Run(R"(Shell.Util.SendEventMap("level_done", {level = 3, name = "forest", won = true}))");
    Run(R"(Shell.Util.SendEventMap("opened"))");

    // The plugin manager comes to life first and, on a device, registers its object at once.
    ASSERT_EQ(bridge->calls.size(), 3u);
    const auto& registration = bridge->calls[0];
    EXPECT_EQ(registration.target.className, shell::AndroidHelper::_internalPkgName);
    EXPECT_EQ(registration.method, "setGameObjectName");
    EXPECT_EQ(registration.args, std::vector<NativeArg>{std::string("[PluginManager]")});

    const auto& byMap = bridge->calls[1];
    EXPECT_EQ(byMap.target.className, shell::AndroidHelper::_analyticsManagerPkgName);
    EXPECT_EQ(byMap.method, "sendEventByMap");
    // Every value is sent as text: the integer 3 becomes "3" without a decimal part, and true
    // becomes "true".
    StringMap expected{{"level", "3"}, {"name", "forest"}, {"won", "true"}};
    EXPECT_EQ(byMap.args, (std::vector<NativeArg>{std::string("level_done"), expected}));
    EXPECT_EQ(shell::Util::_map, expected);

    const auto& plain = bridge->calls[2];
    EXPECT_EQ(plain.method, "sendEvent");
    // An event without a table goes to a different native method, with an empty text in the place
    // of the map.
    EXPECT_EQ(plain.args, (std::vector<NativeArg>{std::string("opened"), std::string()}));
    EXPECT_NE(engine::GameObject::Find("[PluginManager]"), nullptr);

    // The reused map is filled afresh: nothing of the earlier event goes with the next one.
    Run(R"(Shell.Util.SendEventMap("bonus", {coins = 5}))");
    // One event now adds one call, since the plugin manager already exists and does not register
    // again.
    ASSERT_EQ(bridge->calls.size(), 4u);
    EXPECT_EQ(bridge->calls[3].args,
              (std::vector<NativeArg>{std::string("bonus"), StringMap{{"coins", "5"}}}));
}

TEST_F(UtilScript, SendEventMapOffADeviceCallsNothingNative) {
    Run(R"(Shell.Util.SendEventMap("level_done", {level = 1}))");
    Run(R"(Shell.Util.SendEventMap("opened"))");
    EXPECT_TRUE(bridge->calls.empty());
    // The map is filled even when nothing is sent, and the "opened" event, which has no table,
    // leaves the earlier entry in it.
    EXPECT_EQ(shell::Util::_map, (StringMap{{"level", "1"}}));
    // A nested table cannot be turned into text and raises, off a device too.
    EXPECT_NE(ErrorOf(R"(Shell.Util.SendEventMap("bad", {nested = {}}))").find("string, number or boolean"),
              std::string::npos);
}

TEST_F(UtilScript, CanShowInterstitialAdGoesToTheActivityOnAndroidOnly) {
    // The phone platform comes first because the recorded list is not reset: had it made a call,
    // the single call expected later would be two.
    engine::Device::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
    Run("Shell.Util.SendCanShowInterstitialAd(true)");
    EXPECT_TRUE(bridge->calls.empty());

    engine::Device::SetPlatform(engine::RuntimePlatform::Android);
    Run("Shell.Util.SendCanShowInterstitialAd(true)");
    // A single call also shows that this path does not bring up the plugin manager, whose
    // registration would have been recorded before it.
    ASSERT_EQ(bridge->calls.size(), 1u);
    EXPECT_TRUE(bridge->calls[0].target.IsActivity());
    EXPECT_EQ(bridge->calls[0].method, "setCanShowAd");
    EXPECT_EQ(bridge->calls[0].result, shell::NativeType::Void);
    EXPECT_EQ(bridge->calls[0].args, std::vector<NativeArg>{true});
}

TEST_F(UtilScript, ConvertTableToDicCopiesTheEntriesAsText) {
    // Keys become text as well, so the number key 2 is read back as "2". A nil table gives an
    // empty dictionary, for which next returns nil, and not an error.
    Run(R"(
        local d = Shell.Util.ConvertTableToDic({a = 1.5, [2] = "two", flag = false})
        assert(d.a == "1.5" and d["2"] == "two" and d.flag == "false")
        assert(next(Shell.Util.ConvertTableToDic(nil)) == nil)
    )");
}

TEST_F(UtilScript, ClearEventsRemovesScriptAndNativeListeners) {
    auto* announcer = engine::GameObject::Create("announcer")->AddComponent<Announcer>();
    // One listener comes from C++ and one from Lua, which makes the count of 2 below; clearing
    // must remove both kinds.
    announcer->changed.Add([](int) {});
    SetGlobal("announcer", announcer);
    Run(R"(
        announcer.OnChanged:AddListener(function(v) end)
        announcer.OnPinged:AddListener(function() end)
    )");
    ASSERT_EQ(announcer->changed.Count(), 2u);

    Run(R"(Shell.Util.ClearEvents(announcer, "OnChanged"))");
    EXPECT_EQ(announcer->changed.Count(), 0u);
    // Clearing by name touches just the named event, so the listener on the other one stays.
    EXPECT_EQ(announcer->pinged.Count(), 1u);
    // An unknown event name and a nil object are both ignored. Run would report a failure if
    // either raised.
    Run(R"(Shell.Util.ClearEvents(announcer, "NoSuchEvent"); Shell.Util.ClearEvents(nil, "OnChanged"))");

    Run("Shell.Util.ClearAllEvents(announcer)");
    EXPECT_EQ(announcer->pinged.Count(), 0u);
}

TEST_F(UtilScript, ClearEventsCoversTheStaticEventsOfTheClass) {
    auto* announcer = engine::GameObject::Create("announcer")->AddComponent<Announcer>();
    SetGlobal("announcer", announcer);
    // This event belongs to the class and outlives the test, so the test has to end with it empty;
    // otherwise its listeners would still count in a later run.
    Announcer::reset.Add([] {});
    Run("Test.Announcer.OnReset:AddListener(function() end)");
    ASSERT_EQ(Announcer::reset.Count(), 2u);
    // The listeners were added through the class, yet they are cleared through an instance, whose
    // class leads to the static event.
    Run(R"(Shell.Util.ClearEvents(announcer, "OnReset"))");
    EXPECT_EQ(Announcer::reset.Count(), 0u);

    // Puts one listener on a static event and one on an instance event, so that one ClearAllEvents
    // call has to cover both.
    Run("Test.Announcer.OnReset:AddListener(function() end); announcer.OnPinged:AddListener(function() end)");
    Run("Shell.Util.ClearAllEvents(announcer)");
    EXPECT_EQ(Announcer::reset.Count(), 0u);
    EXPECT_EQ(announcer->pinged.Count(), 0u);
}

TEST_F(UtilScript, LuaHelperCallbacksAndWarnings) {
    // The three escapes make a text of three bytes. The JSON call with nil in place of a function
    // must still log its data and must not raise.
    Run(R"(
        Shell.LuaHelper.OnCallLuaFunc("\1\2\3", function(data) Shell.Util.Log("bytes " .. #data) end)
        Shell.LuaHelper.OnJsonCallFunc('{"k":"中"}', function(data) Shell.Util.Log("json " .. data) end)
        Shell.LuaHelper.OnJsonCallFunc("x", nil)
        -- GetType gives the class table by its full name, namespaced or not; nil for anything else.
        assert(Shell.LuaHelper.GetType("PoolManager") == PoolManager)
        assert(Shell.LuaHelper.GetType("Shell.Util") == Shell.Util)
        assert(Shell.LuaHelper.GetType("Test.Announcer") == Test.Announcer)
        for _, name in ipairs({"NoSuchClass", "Shell", "Announcer", "Shell.Util.Nothing", ""}) do
            assert(Shell.LuaHelper.GetType(name) == nil, name)
        end
    )");
    std::vector<std::string> lines;
    for (const auto& line : log.Lines())
        lines.push_back(line.message);
    // The order matters: the byte helper calls the function before it logs, the JSON helper logs
    // first. The JSON length is 9 because it counts characters; in UTF-8 the same text takes 11
    // bytes, three of them for the one Chinese character.
    EXPECT_EQ(lines, (std::vector<std::string>{"bytes 3", "OnCallLuaFunc length:>>3",
                                               "OnJsonCallback data:>>{\"k\":\"中\"} lenght:>>9",
                                               "json {\"k\":\"中\"}", "OnJsonCallback data:>>x lenght:>>1"}));
    // Of the five lines, three are written by the helper and two by the scripts' own Log calls.
    EXPECT_EQ(log.Count(engine::LogType::Warning), 3);
}

TEST_F(UtilScript, RectanglesFromScripts) {
    // FlipNegative changes the rectangle in place: x 10 with width -10 becomes x 0 with width 10.
    // Rectangles that only touch, 0 to 10 and 10 to 15, do not intersect. The last pair does,
    // since the negative width still covers 0 to 10 and the other starts at 9.
    Run(R"(
        local r = Engine.Rect(10, 0, -10, 10)
        MathUtil.FlipNegative(r)
        assert(r.x == 0 and r.width == 10, tostring(r))
        assert(not MathUtil.Intersect(Engine.Rect(0, 0, 10, 10), Engine.Rect(10, 0, 5, 5)))
        assert(MathUtil.Intersect(Engine.Rect(10, 0, -10, 10), Engine.Rect(9, 0, 5, 5)))
    )");
}

TEST_F(UtilScript, PoolsFromScripts) {
    // The component has to exist before the script reads PoolManager.Instance.
    engine::GameObject::Create("pools")->AddComponent<shell::PoolManager>();
    SetGlobal("prefab", engine::GameObject::Create("Coin"));
    // Init compares the wanted number with what is already pooled: 5 are there, so asking for 5
    // adds nothing, while asking for 6 adds a whole 6 and not just the one that is short.
    Run(R"(
        local pools = PoolManager.Instance
        local coin = pools:Get(prefab)
        assert(coin.name == "Coin" and coin.activeSelf)
        pools:BackToPool("Coin", coin.transform)
        assert(not coin.activeSelf)
        pools:Init(prefab, 5)
        pools:Init(prefab, 6)
    )");
    // 4 left by Get, 1 back, none added for 5, then 6 more.
    EXPECT_EQ(shell::PoolManager::Instance()->PoolSize("Coin"), 11u);
}

TEST_F(UtilScript, MessengerListenersEndWithTheHelper) {
    auto* helper = engine::GameObject::Create("messenger")->AddComponent<shell::MessengerHelper>();
    EXPECT_EQ(helper->gameObject().GetScene(), world->Scenes().PersistentScene()) << "survives scene loads";
    // The first broadcast reaches both listeners, 1 + 10 = 11. AddListener returns an id, and
    // removing by it takes away only the first listener, so the second broadcast adds 10 and gives
    // 21.
    Run(R"(
        heard = 0
        local id = Messenger.AddListener("coin", function() heard = heard + 1 end)
        Messenger.AddListener("coin", function() heard = heard + 10 end)
        Messenger.Broadcast("coin")
        Messenger.RemoveListener("coin", id)
        Messenger.Broadcast("coin")
        assert(heard == 21, heard)
    )");
    EXPECT_EQ(shell::Messenger::ListenerCount("coin"), 1u);
    // Disabling the helper is enough to drop the remaining listener; the object need not be
    // destroyed.
    helper->SetEnabled(false);
    EXPECT_EQ(shell::Messenger::ListenerCount("coin"), 0u);
}

TEST_F(UtilScript, TransformExtensionSetsOneCoordinate) {
    engine::GameObject* go = engine::GameObject::Create("moved");
    go->transform().SetLocalPosition({1, 2, 3});
    go->transform().SetLocalScale({4, 5, 6});
    SetGlobal("moved", &go->transform());
    // SetPosY works on the world position and SetLocalPosZ on the local one. The object has no
    // parent, so both can be checked in the local position, and the coordinates not named must
    // keep their values.
    Run(R"(
        TransformExtension.SetPosY(moved, 20)
        TransformExtension.SetLocalPosZ(moved, 30)
        TransformExtension.SetLocalScaleX(moved, 40)
    )");
    EXPECT_EQ(go->transform().LocalPosition(), engine::Vector3(1, 20, 30));
    EXPECT_EQ(go->transform().LocalScale(), engine::Vector3(40, 5, 6));
}

TEST_F(UtilScript, FilesFromScripts) {
    // The folder lies under the data folder because scripts may write and delete only there or in
    // the cache folder.
    std::string dir = temp / "data/out";
    lua_pushstring(lua.L(), dir.c_str());
    lua_setglobal(lua.L(), "dir");
    // The text "ab\0c" and the table {97, 98, 0, 99} are the same four bytes, so both files have
    // one digest, and the zero byte must not end the text. The pcall lines keep the expected
    // errors inside the chunk, which Run would otherwise report as failures.
    Run(R"(
        assert(Shell.Util.WriteBytes(dir .. "/a/bytes.bin", "ab\0c"))
        assert(Shell.Util.WriteBytes(dir .. "/b/table.bin", {97, 98, 0, 99}))
        assert(Shell.Util.md5file(dir .. "/a/bytes.bin") == Shell.Util.md5file(dir .. "/b/table.bin"))
        assert(Shell.Util.GetFileText(dir .. "/a/bytes.bin") == "ab\0c")
        local ok, err = pcall(Shell.Util.GetFileText, dir .. "/none")
        assert(not ok and err:find("cannot read", 1, true), tostring(err))
        ok, err = pcall(Shell.Util.DeleteDirectory, dir .. "/nofolder", true)
        assert(not ok and err:find("no folder at", 1, true), tostring(err))
        assert(Shell.Util.DeleteDirectory(dir .. "/b", true) and not Shell.Util.HaveDirectory(dir .. "/b"))
    )");
    EXPECT_NE(ErrorOf("Shell.Util.md5file(dir .. '/missing')").find("cannot open"), std::string::npos);
}

} // namespace
