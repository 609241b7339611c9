// The script utility library's calls into a running script host: CallMethod and ClearMemory.
#include "scripting/LuaManager.h"
#include "scripting/Util.h"
#include "tests/scripting/ScriptHostTest.h"

#include <gtest/gtest.h>

namespace {

using shell::Util;

class UtilHost : public shelltest::ScriptHostTest {};

TEST_F(UtilHost, CallMethodNeedsARunningHost) {
    EXPECT_FALSE(shell::LuaManager::IsInited());
    EXPECT_FALSE(Util::CallMethod("Game", "Add", {std::any(1.0)}).has_value());
    EXPECT_FALSE(shell::LuaManager::IsInited()); // asking does not start one
}

TEST_F(UtilHost, CallMethodCallsTheModuleFunctionWithTheArguments) {
    InstallHost("Game = {}\nfunction Game.Add(a, b) return a + b, 'sum' end");
    Host();
    std::optional<std::vector<std::any>> results =
        Util::CallMethod("Game", "Add", {std::any(2.0), std::any(3.5)});
    ASSERT_TRUE(results.has_value());
    ASSERT_EQ(results->size(), 2u);
    EXPECT_EQ(std::any_cast<double>((*results)[0]), 5.5);
    EXPECT_EQ(std::any_cast<std::string>((*results)[1]), "sum");
    EXPECT_FALSE(Util::CallMethod("Game", "Missing").has_value());
    Run(R"(
        local r = Shell.Util.CallMethod("Game", "Add", 2, 3)
        assert(#r == 2 and r[1] == 5 and r[2] == "sum")
        assert(Shell.Util.CallMethod("Game", "Missing") == nil)
    )");
}

TEST_F(UtilHost, ClearMemoryRunsAFullLuaCollection) {
    InstallHost("weak = setmetatable({}, {__mode = 'v'})");
    Host();
    Run("collectgarbage('stop'); weak[1] = {}");
    ASSERT_EQ(Eval("weak[1] ~= nil"), "true");
    Util::ClearMemory();
    EXPECT_EQ(Eval("weak[1] == nil"), "true");
}

} // namespace
