// The per-frame driver and the support scripts' event tables: the three ticks with their times, a
// missing event table, failing subscribers, and changes to the subscriber list during a dispatch.
#include "scripting/LuaLooper.h"

#include "engine/core/Time.h"
#include "scripting/LuaManager.h"
#include "tests/scripting/ScriptHostTest.h"

#include <gtest/gtest.h>

namespace {

using engine::LogType;

// There is no SetUp here because a test has to install its own main script before the first Host()
// call starts the manager.
class LuaLooperTest : public shelltest::ScriptHostTest {};

TEST_F(LuaLooperTest, TheEventTablesTickEachFrameAndEachFixedStep) {
    InstallHost(R"lua(
ticks = {}
function Main()
  UpdateBeat:Add(function(dt, unscaled) ticks[#ticks + 1] = string.format("U%.3f/%.3f", dt, unscaled) end)
  LateUpdateBeat:Add(function(...) ticks[#ticks + 1] = "L" .. select("#", ...) end)
  FixedUpdateBeat:Add(function(fixed) ticks[#ticks + 1] = string.format("F%.3f", fixed) end)
end
)lua");
    Host();
    engine::Time::SetTimeScale(0.5f);
    Frame(0.05); // 0.025 s of scaled time: one fixed step
    Frame(0.01); // none
    // At scale 0.5 the first frame gives 0.025 s, which covers one 0.02 s step and leaves 0.005 s.
    // The second adds 0.005 s, and 0.010 s is too little for another step. The fixed tick comes
    // first, then Update with scaled and unscaled time, then LateUpdate with no arguments.
    EXPECT_EQ(Eval("table.concat(ticks, ' ')"), "F0.020 U0.025/0.050 L0 U0.005/0.010 L0");
    engine::Time::SetTimeScale(1.0f);
    EXPECT_TRUE(Host().Looper()->IsReady());
}

// The driver needs the three tables together. With FixedUpdateBeat gone, the UpdateBeat subscriber
// is not called either, so updates stays nil, and the failure is logged once rather than in each
// of the three frames.
TEST_F(LuaLooperTest, AMissingEventTableFailsOnceAndLeavesTheDriverIdle) {
    InstallSupport();
    WriteLuaBundle(
        "lua_comm",
        {{"Main.lua", "FixedUpdateBeat = nil UpdateBeat:Add(function() updates = (updates or 0) + 1 end)"}});
    Host();
    Frames(3);
    EXPECT_EQ(log.Count(LogType::Exception, "Lua table FixedUpdateBeat not exists"), 1);
    EXPECT_EQ(Eval("updates"), "nil");
    EXPECT_FALSE(Host().Looper()->IsReady());
}

// A failing subscriber stays subscribed: three frames give three log entries, while the second
// subscriber still counts to 3.
TEST_F(LuaLooperTest, AFailingSubscriberIsLoggedWithItsTracebackAndTheOthersKeepRunning) {
    // broken() is called as a statement and not returned: a tail call would give up the calling
    // frame from which Lua takes the name 'broken' for the traceback. The local n likewise lets
    // the arithmetic error name its variable.
    InstallHost(R"lua(
calls = 0
local function broken() local n = nil; return n + 1 end
function Main()
  UpdateBeat:Add(function() broken() end)
  UpdateBeat:Add(function() calls = calls + 1 end)
end
)lua");
    Host();
    Frames(3);
    EXPECT_EQ(Eval("calls"), "3");
    EXPECT_EQ(log.Count(LogType::Exception, "attempt to perform arithmetic on local 'n'"), 3);
    EXPECT_EQ(log.Count(LogType::Exception, "in function 'broken'"), 3);
    // With the subscribers gone, one more frame must leave the count of logged failures at 3.
    Run("UpdateBeat:Clear()");
    Frame();
    EXPECT_EQ(log.Count(LogType::Exception), 3);
}

// The dispatch picks its loop by argument count and by whether a subscriber has a self: each loop
// passes exactly the given arguments, goes on after a failing subscriber and raises the failure.
TEST_F(LuaLooperTest, EveryDispatchLoopPassesItsArgumentsAndGoesOnAfterAFailure) {
    InstallHost(R"lua(
function Dispatch(withSelf, argc)
  local e, seen, owner = Event.New("E"), {}, {}
  local function record(...) seen[#seen + 1] = select("#", ...) .. "=" .. table.concat({...}, ",") end
  local function owned(s, ...) if s ~= owner then error("wrong self") end record(...) end
  e:Add(record)
  e:Add(function() error("boom") end)
  if withSelf then e:Add(owned, owner) else e:Add(record) end
  local ok, err = pcall(e, unpack({10, 20, 30}, 1, argc))
  return table.concat(seen, " ") .. (ok and " ok" or (string.find(err, "boom", 1, true) and " boom" or err))
end
)lua");
    Host();
    const std::pair<int, const char*> cases[] = {{0, "0= 0= boom"},
                                                 {1, "1=10 1=10 boom"},
                                                 {2, "2=10,20 2=10,20 boom"},
                                                 {3, "3=10,20,30 3=10,20,30 boom"}};
    // The expected text is the same with and without a self, so one table serves both kinds of
    // loop.
    for (const char* withSelf : {"false", "true"})
        for (const auto& [argc, expected] : cases)
            EXPECT_EQ(Eval(std::string("Dispatch(") + withSelf + ", " + std::to_string(argc) + ")"), expected)
                << "with self " << withSelf << ", " << argc << " arguments";
}

// The depth flag allows one nested call. The first subscriber notes "aouter" and dispatches
// "inner" to both subscribers; then the outer dispatch goes on with the second one and its own
// argument, "bouter". Position and arguments must therefore belong to the single dispatch, not to
// the event.
TEST_F(LuaLooperTest, ASubscriberMayDispatchItsOwnEventAgain) {
    InstallHost(R"lua(
function Nested()
  local e, order, depth = Event.New("E"), {}, 0
  e:Add(function(tag)
    order[#order + 1] = "a" .. tag
    if depth == 0 then depth = 1; e("inner") end
  end)
  e:Add(function(tag) order[#order + 1] = "b" .. tag end)
  e("outer")
  return table.concat(order, " ")
end
)lua");
    Host();
    EXPECT_EQ(Eval("Nested()"), "aouter ainner binner bouter");
}

// A removal counts at once for a subscriber not yet reached, an addition only from the next
// dispatch. Two subscribers share the function Counter.Tick and differ by their self, so removing
// it with b must leave a in place.
TEST_F(LuaLooperTest, SubscribersChangedDuringADispatchTakeEffectAsDocumented) {
    InstallHost(R"lua(
order = {}
local Counter = {}
Counter.__index = Counter
function Counter:Tick() order[#order + 1] = self.name end
a = setmetatable({name = "a"}, Counter)
b = setmetatable({name = "b"}, Counter)
local function late() order[#order + 1] = "late" end
local function first()
  order[#order + 1] = "first"
  UpdateBeat:Remove(Counter.Tick, b)  -- not called in this dispatch
  UpdateBeat:Add(late)                -- called from the next one
  UpdateBeat:Remove(first)
end
function Main()
  UpdateBeat:Add(first)
  UpdateBeat:Add(Counter.Tick, a)
  UpdateBeat:Add(Counter.Tick, b)
end
)lua");
    Host();
    Frame();
    EXPECT_EQ(Eval("table.concat(order, ',')"), "first,a");
    Frame();
    // order is not cleared between frames: the first dispatch left "first,a" and the second adds
    // "a,late", as first has removed itself.
    EXPECT_EQ(Eval("table.concat(order, ',')"), "first,a,a,late");
    EXPECT_EQ(Eval("UpdateBeat:Count()"), "2");
    // b went during the first dispatch, so removing it again finds nothing and returns false.
    // Counter is local to the main script, so Tick is reached through b's metatable.
    EXPECT_EQ(Eval("UpdateBeat:Remove(getmetatable(b).Tick, b)"), "false");
}

} // namespace
