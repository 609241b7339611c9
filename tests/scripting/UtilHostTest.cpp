// The script utility library's calls into a running script host: CallMethod and ClearMemory.
#include "engine/bundle/Resources.h"
#include "engine/bundle/TextAsset.h"
#include "scripting/LuaManager.h"
#include "scripting/Util.h"
#include "tests/scripting/ScriptHostTest.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using shell::Util;

// Tests calls that go from the utility library into a script host, and what the library does when
// none is running. The tests that need a host first write a main script into a Lua bundle with
// InstallHost and then call Host, so the globals of that script are there for the C++ calls and
// for the Lua chunks run afterwards. Failed calls show up as an empty optional or as nil, never as
// an empty list.
class UtilHost : public shelltest::ScriptHostTest {};

TEST_F(UtilHost, CallMethodNeedsARunningHost) {
    EXPECT_FALSE(shell::LuaManager::IsInited());
    EXPECT_FALSE(Util::CallMethod("Game", "Add", {std::any(1.0)}).has_value());
    EXPECT_FALSE(shell::LuaManager::IsInited()); // asking does not start one
}

TEST_F(UtilHost, CallMethodCallsTheModuleFunctionWithTheArguments) {
    InstallHost(R"lua(
Game = {}
function Game.Add(a, b) return a + b, 'sum' end
function Game.Count(...) local s = 0 for _, v in ipairs({...}) do s = s + v end return s, select('#', ...) end
-- A function reached through a metatable, as `Derived.Hello` reads it.
Base = {Hello = function(who) return 'hi ' .. tostring(who) end}
Derived = setmetatable({}, {__index = Base})
)lua");
    Host();
    // The optional tells whether the call was made, and the list inside holds every Lua result in
    // order: 2.0 + 3.5 gives the double 5.5, then the text "sum".
    std::optional<std::vector<std::any>> results =
        Util::CallMethod("Game", "Add", {std::any(2.0), std::any(3.5)});
    ASSERT_TRUE(results.has_value());
    ASSERT_EQ(results->size(), 2u);
    EXPECT_EQ(std::any_cast<double>((*results)[0]), 5.5);
    EXPECT_EQ(std::any_cast<std::string>((*results)[1]), "sum");
    EXPECT_FALSE(Util::CallMethod("Game", "Missing").has_value());
    // From Lua the results arrive as one table. Seven arguments pass through whole: 1 + 2 + ... +
    // 7 is 28, with a count of 7.
    Run(R"(
        local r = Shell.Util.CallMethod("Game", "Add", 2, 3)
        assert(#r == 2 and r[1] == 5 and r[2] == "sum")
        assert(Shell.Util.CallMethod("Game", "Missing") == nil)
        local n = Shell.Util.CallMethod("Game", "Count", 1, 2, 3, 4, 5, 6, 7)
        assert(n[1] == 28 and n[2] == 7, tostring(n[1]) .. " " .. tostring(n[2]))
        assert(Shell.Util.CallMethod("Derived", "Hello", "you")[1] == "hi you")
    )");
    auto inherited =
        shell::LuaManager::Instance()->CallFunction("Derived.Hello", {std::any(std::string("me"))});
    ASSERT_TRUE(inherited.Ok()) << inherited.Message();
    ASSERT_TRUE(inherited.Value().has_value());
    EXPECT_EQ(std::any_cast<std::string>(inherited.Value()->at(0)), "hi me");
}

TEST_F(UtilHost, ClearMemoryRunsAFullLuaCollection) {
    InstallHost("weak = setmetatable({}, {__mode = 'v'})");
    Host();
    // With the automatic collector stopped, the table held only by the weak entry stays until a
    // collection is asked for.
    Run("collectgarbage('stop'); weak[1] = {}");
    ASSERT_EQ(Eval("weak[1] ~= nil"), "true");
    Util::ClearMemory();
    EXPECT_EQ(Eval("weak[1] == nil"), "true");
}

TEST_F(UtilHost, ClearMemoryAlsoUnloadsTheResourcesNothingRefersTo) {
    std::filesystem::create_directories(temp.Path() / "app/Resources");
    std::ofstream(temp.Path() / "app/Resources/note.txt") << "unused";
    std::ofstream(temp.Path() / "app/Resources/kept.txt") << "held";
    // Only the number is kept here, so nothing refers to the asset afterwards, while the handle
    // below holds its own.
    int unused = engine::Resources::Load<engine::TextAsset>("note")->GetInstanceID();
    engine::Handle<engine::TextAsset> kept(engine::Resources::Load<engine::TextAsset>("kept"));
    Util::ClearMemory(); // no host running: the resources still go
    Frame();
    EXPECT_EQ(world->FindObject(unused), nullptr);
    EXPECT_TRUE(kept.IsAlive());
}

} // namespace
