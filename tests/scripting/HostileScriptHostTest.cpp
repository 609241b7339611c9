// Scripts that turn the host against itself: a wait that would never end, a Main that destroys the
// host's own object, a Main that never returns, and a CallFunction that calls itself.
#include "engine/core/GameObject.h"
#include "scripting/LuaManager.h"
#include "tests/scripting/ScriptHostTest.h"

#include <gtest/gtest.h>

namespace {

using engine::LogType;

class HostileScriptHostTest : public shelltest::ScriptHostTest {};

TEST_F(HostileScriptHostTest, AWaitOfNoNumberOfSecondsEndsOnTheNextFrame) {
    InstallHost("function Main() end");
    Host();
    Run("done = false coroutine.start(function() WaitForSeconds(0/0) done = true end)");
    Frame();
    EXPECT_EQ(Eval("done"), "true");
}

TEST_F(HostileScriptHostTest, MainDestroyingTheHostsObjectLeavesNothingDangling) {
    InstallHost("function Main() Engine.Object.DestroyImmediate(Engine.GameObject.Find('[LuaManager]')) end");
    engine::GameObject* go = engine::GameObject::Create("[LuaManager]");
    EXPECT_EQ(go->AddComponent<shell::LuaManager>(), nullptr);
    Frames(2); // the retired state goes on the next frame
    EXPECT_EQ(engine::GameObject::Find("[LuaManager]"), nullptr);
    EXPECT_EQ(log.Count(LogType::Exception), 0);
}

TEST_F(HostileScriptHostTest, AMainThatNeverReturnsIsStoppedWithTheChunkNamed) {
    shell::LuaManager::SetScriptTimeLimit(0.3);
    InstallHost("function Main() while true do end end");
    Host();
    shell::LuaManager::SetScriptTimeLimit(shell::LuaManager::kDefaultScriptTimeLimit);
    EXPECT_EQ(log.Count(LogType::Exception, "did not return within 0.3"), 1);
    EXPECT_EQ(log.Count(LogType::Exception, "Comm/Main.lua"), 1);
    EXPECT_EQ(Eval("1 + 2"), "3"); // the host goes on
}

TEST_F(HostileScriptHostTest, CallFunctionCallingItselfStopsAtTheDepthLimit) {
    InstallHost(R"lua(
function Main() end
depth = 0
function Again() depth = depth + 1 Shell.LuaManager.Instance:CallFunction("Again") end
)lua");
    Host();
    auto called = Host().CallFunction("Again");
    EXPECT_FALSE(called.Ok());
    EXPECT_NE(called.Message().find("nest more than 100 deep"), std::string::npos) << called.Message();
    EXPECT_GT(std::stoi(Eval("depth")), 10);
    EXPECT_EQ(Eval("1 + 2"), "3");
}

} // namespace
