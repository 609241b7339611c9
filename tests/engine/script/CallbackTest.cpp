// Lua functions held by C++: callback slots (released when cleared, overwritten, or when the state
// closes), errors inside callbacks (logged with a traceback, the host goes on), and events that
// scripts add to and remove from, cleared by name from C++.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/script/ScriptEvents.h"
#include "tests/engine/script/ScriptFixture.h"

#include <gmock/gmock.h>
#include <lua.hpp>

using namespace engine;
using namespace engine::script;
using testing::ElementsAre;
using testing::HasSubstr;

namespace scripttest {

// Fixture that holds one component from both sides: gadget is the C++ pointer and g the Lua global
// for the same object. The tests set callbacks from one side and fire them from the other, then
// compare LiveReferenceCount to see whether the Lua functions were let go.
class CallbackTest : public ScriptTest {
protected:
    CallbackTest() {
        gadget = GameObject::Create("g")->AddComponent<Gadget>();
        Run("g = Engine.GameObject.Find('g'):GetComponent('Gadget')");
    }
    // Finds the first logged exception whose message contains the text. It gives nullptr when
    // there is none, so callers must check before reading the line.
    const shelltest::LogCapture::Line* ExceptionLine(const std::string& text) {
        for (auto& line : log.Lines())
            if (line.type == LogType::Exception && line.message.find(text) != std::string::npos)
                return &line;
        return nullptr;
    }
    // Not owned: the component belongs to its game object, and the pointer must not be used once
    // that object is destroyed.
    Gadget* gadget = nullptr;
};

// Follows the reference count through the life of a slot: 0 before, 1 once a function is assigned,
// still 1 after an overwrite because the old function is released, and 0 after nil.
TEST_F(CallbackTest, ASlotHoldsItsFunctionUntilClearedOrOverwritten) {
    EXPECT_EQ(lua.LiveReferenceCount(), 0);
    Run("g.compute = function(v) return v * 10 end");
    EXPECT_EQ(lua.LiveReferenceCount(), 1);
    EXPECT_EQ(gadget->compute(4), 40);
    EXPECT_EQ(Eval("g:Compute(5)"), "50"); // C++ calling back into the running script
    {
        // The inner block ends the copy before the slot is overwritten. A surviving copy would
        // keep the first function alive, and the count after the overwrite would be 2 instead of
        // 1.
        std::function<int(int)> copy = gadget->compute;
        EXPECT_EQ(lua.LiveReferenceCount(), 1); // copies share the reference
    }
    Run("g.compute = function(v) return v + 1 end");
    EXPECT_EQ(lua.LiveReferenceCount(), 1);
    EXPECT_EQ(gadget->compute(4), 5);
    Run("g.compute = function() return 'not a number' end");
    EXPECT_EQ(gadget->compute(4), 0); // a result of another type reads as the default
    Run("g.compute = nil");
    EXPECT_FALSE(gadget->compute);
    EXPECT_EQ(lua.LiveReferenceCount(), 0);
}

TEST_F(CallbackTest, ClosingTheStateReleasesCallbacksAndMakesThemNoOps) {
    Run("g.compute = function(v) return v end; g.changed:AddListener(function(v) hits = v end)");
    EXPECT_EQ(lua.LiveReferenceCount(), 2);
    // This copy outlives both the slot's content and the Lua state. Calling it after Close must
    // give the default 0 without reaching into the closed state.
    std::function<int(int)> kept = gadget->compute;
    lua.Close();
    EXPECT_EQ(lua.LiveReferenceCount(), 0);
    EXPECT_EQ(kept(5), 0);
    gadget->changed.Invoke(3);
    // Dropping the last holders after the state is gone must also work, since there is no longer
    // anything in Lua to release.
    gadget->compute = nullptr;
    kept = nullptr;
    EXPECT_EQ(log.Count(LogType::Exception), 0);
}

TEST_F(CallbackTest, AnErrorInACallbackIsLoggedWithItsTracebackAndTheHostGoesOn) {
    Run("g.compute = function(v)\n  if v < 0 then error('negative input') end\n  return v\nend");
    EXPECT_EQ(gadget->compute(-1), 0);
    const auto* line = ExceptionLine("negative input");
    ASSERT_NE(line, nullptr);
    EXPECT_THAT(line->message, HasSubstr("test:2: negative input"));
    EXPECT_THAT(line->stackTrace, HasSubstr("stack traceback:"));
    // The failed call did not disable the slot: the same function still answers for a valid
    // argument.
    EXPECT_EQ(gadget->compute(2), 2);

    // The error value is a table whose __tostring raises an error of its own. Building the message
    // must survive that and fall back to "(a table value)".
    Run("g.compute = function() error(setmetatable({}, {__tostring = function() error('again') end})) end");
    EXPECT_EQ(gadget->compute(1), 0);
    EXPECT_NE(ExceptionLine("(a table value)"), nullptr);

    // An error in one listener does not stop the others.
    Run("g.changed:AddListener(function() error('first fails') end); g.changed:AddListener(function(v) "
        "second = v end)");
    gadget->changed.Invoke(8);
    EXPECT_NE(ExceptionLine("first fails"), nullptr);
    EXPECT_EQ(Eval("second"), "8");
    // An empty stack shows that the failing calls above left nothing behind on it. Leftovers would
    // pile up with every error.
    EXPECT_EQ(lua_gettop(lua.L()), 0);
}

TEST_F(CallbackTest, EventsAddRemoveAndClearByName) {
    // Listeners run in the order they were added, so Fire(1) records f1:1 and then f2:1. After f1
    // is removed, Fire(2) adds f2:2 alone. Removal goes by function identity, so a newly written
    // function matches nothing.
    Run(R"(
        calls = {}
        f1 = function(v) calls[#calls + 1] = 'f1:' .. v end
        f2 = function(v) calls[#calls + 1] = 'f2:' .. v end
        g.changed:AddListener(f1)
        g.changed:AddListener(f2)
        g:Fire(1)
        g.changed:RemoveListener(f1)
        g:Fire(2)
        g.changed:RemoveListener(function() end) -- not added: nothing happens
    )");
    EXPECT_EQ(Eval("table.concat(calls, ',')"), "f1:1,f2:1,f2:2");
    EXPECT_EQ(lua.LiveReferenceCount(), 1);

    // Counts calls of a C++ listener. Nothing fires the event after it is added, so it must still
    // be 0 at the end: clearing must not invoke listeners.
    int cpp = 0;
    gadget->changed.Add([&](int) { ++cpp; });
    Run("g.changed:RemoveAllListeners()"); // the script's listeners only
    EXPECT_EQ(gadget->changed.Count(), 1u);
    EXPECT_EQ(lua.LiveReferenceCount(), 0);

    EXPECT_THAT(EventNames(lua.L(), Gadget::StaticType()), ElementsAre("changed", "pinged"));
    EXPECT_THAT(EventNames(lua.L(), SubGadget::StaticType()), ElementsAre("changed", "pinged"));
    Run("g.changed:AddListener(f1)");
    EXPECT_TRUE(ClearEvent(lua.L(), *gadget, "changed")); // every listener, C++ ones included
    EXPECT_TRUE(gadget->changed.Empty());
    EXPECT_FALSE(ClearEvent(lua.L(), *gadget, "nothing"));
    EXPECT_EQ(lua.LiveReferenceCount(), 0);

    // Three listeners are added but ClearAllEvents returns 2, because it counts events and not
    // listeners. Adding f2 twice also checks that both of its references are released.
    Run("g.changed:AddListener(f1); g.pinged:AddListener(f2); g.pinged:AddListener(f2)");
    EXPECT_EQ(ClearAllEvents(lua.L(), *gadget), 2);
    EXPECT_TRUE(gadget->changed.Empty() && gadget->pinged.Empty());
    EXPECT_EQ(lua.LiveReferenceCount(), 0);
    EXPECT_EQ(cpp, 0);

    EXPECT_THAT(ErrorOf("g.changed:AddListener(5)"),
                HasSubstr("bad argument #1 to AddListener (function expected"));
    // Called with a dot, the function lands in the place of self, which gives a different error
    // from a bad argument.
    EXPECT_THAT(ErrorOf("g.changed.AddListener(f1)"), HasSubstr("bad self for AddListener"));
}

// The listener is removed while its own call is in progress. The first Invoke completes, the
// second finds no listener, and hits stays at 1.
TEST_F(CallbackTest, AListenerMayRemoveItselfWhileTheEventRuns) {
    Run("once = function() hits = (hits or 0) + 1; g.pinged:RemoveListener(once) end; "
        "g.pinged:AddListener(once)");
    gadget->pinged.Invoke();
    gadget->pinged.Invoke();
    EXPECT_EQ(Eval("hits"), "1");
    EXPECT_EQ(lua.LiveReferenceCount(), 0);
}

// The nesting is C++ to compute, to Fire, to a C++ listener that calls Close. Freeing the state
// there would pull it away from under the running script, so the close is held back. The loop then
// creates 100 vectors to show that the state still works until the call returns.
TEST_F(CallbackTest, ClosingFromInsideARunningCallWaitsForItToReturn) {
    gadget->changed.Add([this](int) { lua.Close(); });
    Run("g.compute = function(v) g:Fire(v); local t = {} for i = 1, 100 do t[i] = Engine.Vector3(i, 0, 0) "
        "end return #t end");
    EXPECT_EQ(gadget->compute(1), 100); // the script ran to its end on the closing state
    EXPECT_FALSE(lua.IsOpen());
    EXPECT_EQ(lua.LiveReferenceCount(), 0);
    EXPECT_EQ(gadget->compute(1), 0);
}

// Here the outermost call is a chunk and not a callback. The object it creates after Close is
// found from C++ even though the state is gone.
TEST_F(CallbackTest, ClosingFromAScriptRunByDoStringWaitsForItToReturn) {
    gadget->changed.Add([this](int) { lua.Close(); });
    ScriptResult r = lua.DoString("g:Fire(1); after = Engine.GameObject('still running')");
    EXPECT_TRUE(r.Ok()) << r.Message();
    EXPECT_FALSE(lua.IsOpen());
    EXPECT_NE(GameObject::Find("still running"), nullptr);
}

TEST_F(CallbackTest, CallbacksWorkFromInsideCoroutines) {
    // The first resume adds both callbacks and stops at the yield. The second passes in 21,
    // Compute doubles it to 42, and Fire hands 42 to the listener, all while the coroutine is the
    // running thread.
    Run(R"(
        co = coroutine.create(function()
            g.changed:AddListener(function(v) seen = v end)
            g.compute = function(v) return v * 2 end
            local x = g:Compute(coroutine.yield(1))
            g:Fire(x)
        end)
        assert(coroutine.resume(co))
        assert(coroutine.resume(co, 21))
        assert(coroutine.status(co) == 'dead')
    )");
    EXPECT_EQ(Eval("seen"), "42");
    Run("co = nil; collectgarbage()");
    gadget->changed.Invoke(5); // the listener outlives the coroutine it was added from
    EXPECT_EQ(Eval("seen"), "5");
    EXPECT_EQ(gadget->compute(4), 8);
}

// One listener and one slot make two references. Destroying the game object destroys the component
// holding both, and no script has to clear them.
TEST_F(CallbackTest, ListenersDieWithTheObjectCarryingTheEvent) {
    Run("g.changed:AddListener(function() end); g.compute = function() return 1 end");
    EXPECT_EQ(lua.LiveReferenceCount(), 2);
    world->DestroyImmediate(&gadget->gameObject());
    EXPECT_EQ(lua.LiveReferenceCount(), 0);
}

// Static events belong to no object, so their listeners stay until they are removed, as the final
// count checks. The mode arrives as a number, which is why Single shows as 0 in "Level1:0". A
// scene that is not found comes back as a value whose IsValid is false, not as nil.
TEST_F(CallbackTest, StaticEventsAndSceneArguments) {
    Run(R"(focus = {}
           Engine.Application.focusChanged:AddListener(function(f) focus[#focus + 1] = tostring(f) end))");
    world->SetFocus(false);
    world->SetFocus(true);
    EXPECT_EQ(Eval("table.concat(focus, ',')"), "false,true");

    Run(R"(Engine.SceneManager.sceneLoaded:AddListener(function(scene, mode)
             loaded = scene.name .. ':' .. mode
             assert(scene == Engine.SceneManager.GetActiveScene() and scene:IsValid())
           end))");
    ASSERT_NE(
        world->Scenes().LoadSceneFromJson(R"({"objects": [{"name": "a"}]})", "Level1", LoadSceneMode::Single),
        nullptr);
    EXPECT_EQ(Eval("loaded"), "Level1:0");
    EXPECT_EQ(Eval("Engine.SceneManager.GetActiveScene().rootCount"), "1");
    EXPECT_EQ(Eval("Engine.SceneManager.GetSceneByName('nothing'):IsValid()"), "false");
    EXPECT_EQ(lua.LiveReferenceCount(), 2);
    Run("Engine.Application.focusChanged:RemoveAllListeners(); "
        "Engine.SceneManager.sceneLoaded:RemoveAllListeners()");
    EXPECT_EQ(lua.LiveReferenceCount(), 0);
}

} // namespace scripttest
