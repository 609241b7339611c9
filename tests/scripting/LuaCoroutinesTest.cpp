// The script coroutine functions: each wait resumes at its point of the frame, stops, wrapped
// routines, errors inside coroutines, misuse, and closing the host with coroutines waiting.
#include "scripting/LuaCoroutines.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "scripting/LuaManager.h"
#include "tests/scripting/ScriptHostTest.h"

#include <gtest/gtest.h>

namespace {

using engine::LogType;

// A log of "<label>@<frame>" entries, and frame counting from the Update tick.
constexpr const char* kRecorder = R"lua(
frame = 0
events = {}
function mark(label) events[#events + 1] = label .. "@" .. frame end
function Main()
  UpdateBeat:Add(function() frame = frame + 1 end)
end
)lua";

// SetUp installs the recorder and then starts the host, whose Main hooks the frame counter to
// UpdateBeat. A test therefore begins at frame 0 with an empty events list. A label carries the
// count at the moment it was marked: anything that runs before the Update tick still shows the
// previous frame's number.
class LuaCoroutinesTest : public shelltest::ScriptHostTest {
protected:
    void SetUp() override {
        InstallHost(kRecorder);
        Host();
    }
    // Entries are joined in the order they were marked, so a comparison with the whole string
    // checks the resume order as well as the frame numbers.
    std::string Events() { return Eval("table.concat(events, ' ')"); }
};

TEST_F(LuaCoroutinesTest, EachWaitResumesTheCoroutineWhenItIsOver) {
    Run(R"lua(
coroutine.start(function() mark("s0") WaitForSeconds(0.05) mark("s") end)
coroutine.start(function() mark("y0") Yield() mark("y1") Yield(nil) mark("y2") end)
coroutine.start(function() WaitForEndOfFrame() mark("eof") end)
coroutine.start(function() WaitForFixedUpdate() mark("fixed") end)
coroutine.start(function() Yield() coroutine.yield() mark("plain") end)
)lua");
    // coroutine.start runs a body at once up to its first wait, so s0 and y0 are marked before any
    // frame has passed.
    EXPECT_EQ(Events(), "s0@0 y0@0");
    // Frame 1 (0.02 s: one fixed step before the update tick; routines after it; end of frame last).
    Frame(0.02);
    // The fixed step comes before the Update tick raises the counter, hence fixed@0. The plain
    // Yield and the end-of-frame wait resume after it, hence y1@1 and eof@1, in that order.
    EXPECT_EQ(Events(), "s0@0 y0@0 fixed@0 y1@1 eof@1");
    // A plain coroutine.yield() while the host resumes goes on next frame.
    Frame(0.02);
    EXPECT_EQ(Events(), "s0@0 y0@0 fixed@0 y1@1 eof@1 y2@2 plain@2");
    Frame(0.02);
    // The 0.05 s wait has seen 0.02 s and 0.04 s after two frames; the third brings 0.06 s and
    // ends it.
    EXPECT_EQ(Events(), "s0@0 y0@0 fixed@0 y1@1 eof@1 y2@2 plain@2 s@3");
    EXPECT_EQ(Host().Coroutines()->WaitingCount(), 0u);
    EXPECT_EQ(log.Count(LogType::Exception), 0);
}

// The wait counts scaled time. At scale 1 it ends in the third frame (0.06 s), at scale 5 in the
// first (0.1 s). At 0.5 a frame adds 0.01 s, so 0.05 s falls right on frame 5, where float
// rounding could decide; the case checks only frames 4 and 6.
TEST_F(LuaCoroutinesTest, WaitForSecondsFollowsTheTimeScale) {
    struct Case {
        float scale;
        int notYet;  // frames of 0.02 s after which the 0.05 s wait is still running
        // A negative value marks a wait that does not end at this scale, which selects the paused
        // branch below.
        int resumed; // frames after which it has ended
    };
    for (const Case& c : {Case{1.0f, 2, 3}, Case{5.0f, 0, 1}, Case{0.5f, 4, 6}, Case{0.0f, 20, -1}}) {
        SCOPED_TRACE(c.scale);
        engine::Time::SetTimeScale(c.scale);
        // The flag is reset in the same chunk that starts the coroutine, so the true left by the
        // previous case cannot pass for this one's result.
        Run("waited = false coroutine.start(function() WaitForSeconds(0.05) waited = true end)");
        // Both loops share this counter: the second goes on from notYet up to resumed, so the two
        // limits count from the start of the same wait.
        int frames = 0;
        for (; frames < c.notYet; ++frames)
            Frame(0.02);
        EXPECT_EQ(Eval("waited"), "false");
        if (c.resumed < 0) { // a paused game: resumes only once time runs again
            engine::Time::SetTimeScale(1.0f);
            // Three frames of 0.02 s give 0.06 s, enough for the full 0.05 s wait, as the paused
            // frames added nothing to it.
            for (int i = 0; i < 3; ++i)
                Frame(0.02);
            EXPECT_EQ(Eval("waited"), "true");
            continue;
        }
        for (; frames < c.resumed; ++frames)
            Frame(0.02);
        EXPECT_EQ(Eval("waited"), "true");
    }
    engine::Time::SetTimeScale(1.0f);
}

// The worker yields twice and ends in frame 2; the coroutine waiting on it goes on one frame
// later, at 3. Yielding on a coroutine that has already ended costs no frame at all: its label is
// marked at frame 0, inside the start call.
TEST_F(LuaCoroutinesTest, YieldOnACoroutineWaitsUntilItHasEnded) {
    Run(R"lua(
local worker = coroutine.start(function() Yield() Yield() mark("worker done") end)
coroutine.start(function() Yield(worker) mark("after worker") end)
local done = coroutine.start(function() end)
coroutine.start(function() Yield(done) mark("ended already") end)
)lua");
    EXPECT_EQ(Events(), "ended already@0");
    Frames(3);
    EXPECT_EQ(Events(), "ended already@0 worker done@2 after worker@3");
}

// Covers a stop from outside before the first resume, a coroutine stopping itself while it runs,
// and the stop of all waiting ones. The self-stopped one has marked "self" by then, but nothing
// after its next Yield may run.
TEST_F(LuaCoroutinesTest, StoppedCoroutinesAreNeverResumed) {
    Run(R"lua(
victim = coroutine.start(function() Yield() mark("victim") end)
coroutine.start(function() Yield() mark("self") StopCoroutine(coroutine.running()) Yield() mark("after self stop") end)
StopCoroutine(victim)
)lua");
    Frames(3);
    EXPECT_EQ(Events(), "self@1");
    Run(R"lua(
for i = 1, 3 do coroutine.start(function() WaitForSeconds(0.05) mark("all" .. i) end) end
)lua");
    EXPECT_EQ(Host().Coroutines()->WaitingCount(), 3u);
    Run("StopAllCoroutine()");
    // Five frames of 0.05 s are far longer than the waits of 0.05 s, so a coroutine that outlived
    // the stop would have added its label by now.
    Frames(5, 0.05);
    EXPECT_EQ(Events(), "self@1");
    EXPECT_EQ(Host().Coroutines()->WaitingCount(), 0u);
}

// WrapLuaCoroutine makes the first call itself, so calls is 1 before any frame. Frame 1 makes it
// 2, and in frame 2 the third call returns false (3 < 3) and ends the routine. The coroutine
// yielding on it resumes in that same frame, hence "wrapped done@2".
TEST_F(LuaCoroutinesTest, AWrappedRoutineRunsEachFrameWhileItReturnsTrue) {
    Run(R"lua(
calls = 0
routine = WrapLuaCoroutine(function() calls = calls + 1 return calls < 3 end)
coroutine.start(function() Yield(routine) mark("wrapped done") end)
forever = WrapLuaCoroutine(function() foreverCalls = (foreverCalls or 0) + 1 return true end)
)lua");
    EXPECT_EQ(Eval("calls"), "1");
    Frames(4);
    EXPECT_EQ(Eval("calls"), "3");
    EXPECT_EQ(Events(), "wrapped done@2");
    Run("StopCoroutine(forever)");
    // Read after the stop, so any later call would make the count after two more frames differ
    // from this one.
    std::string callsAtStop = Eval("foreverCalls");
    Frames(2);
    EXPECT_EQ(Eval("foreverCalls"), callsAtStop);
    EXPECT_EQ(Host().Coroutines()->WrappedCount(), 0u);
}

// The wrapped function returns true on its first call, as frame is still 0, and fails once the
// counter reaches 1. One log entry after three frames shows that a failed routine is dropped and
// not called again.
TEST_F(LuaCoroutinesTest, AnErrorInsideACoroutineIsLoggedWithItsTracebackAndEndsOnlyThatCoroutine) {
    Run(R"lua(
local function fail() error("coroutine failure") end
coroutine.start(function() Yield() fail() mark("unreachable") end)
coroutine.start(function() Yield() Yield() mark("survivor") end)
wrapped = WrapLuaCoroutine(function() if frame >= 1 then error("wrapped failure") end return true end)
)lua");
    Frames(3);
    EXPECT_EQ(Events(), "survivor@2");
    EXPECT_EQ(log.Count(LogType::Exception, "coroutine failure"), 1);
    EXPECT_EQ(log.Count(LogType::Exception, "wrapped failure"), 1);
    // Counts exceptions whose stack trace names the local function fail. The wrapped failure comes
    // from an anonymous function, so just one entry can match.
    int traced = 0;
    for (auto& line : log.Lines())
        if (line.type == LogType::Exception &&
            line.stackTrace.find("in function 'fail'") != std::string::npos)
            ++traced;
    EXPECT_EQ(traced, 1);
    EXPECT_EQ(Host().Coroutines()->WrappedCount(), 0u);
}

// pcall gives false and then the message; select(2, ...) keeps the message for the comparison.
TEST_F(LuaCoroutinesTest, WaitingOutsideACoroutineIsAScriptError) {
    EXPECT_EQ(Eval("select(2, pcall(WaitForSeconds, 1))"), "WaitForSeconds: call it inside a coroutine");
    EXPECT_EQ(Eval("select(2, pcall(Yield))"), "Yield: call it inside a coroutine");
    // This call is outside a coroutine too, yet the bad argument is what gets reported.
    EXPECT_NE(Eval("select(2, pcall(WaitForSeconds, 'soon'))").find("number expected"), std::string::npos);
    EXPECT_NE(Eval("select(2, pcall(WrapLuaCoroutine, 5))").find("function expected"), std::string::npos);
    // A coroutine waiting for its own end could not end, so Yield refuses it. The error comes back
    // as the second result of coroutine.resume.
    EXPECT_NE(Eval("select(2, coroutine.resume(coroutine.create(function() Yield(coroutine.running()) end)))")
                  .find("Yield: a coroutine cannot wait for itself"),
              std::string::npos);
}

TEST_F(LuaCoroutinesTest, ClosingTheHostDropsWaitingCoroutines) {
    Run(R"lua(
coroutine.start(function() WaitForSeconds(0.01) mark("late") end)
WrapLuaCoroutine(function() return true end)
)lua");
    shell::LuaManager& host = Host();
    // The 0.01 s wait would be due in the first frame after this, and the wrapped routine would be
    // called again. Close leaves the game object in place, so frames run both before and after its
    // destruction.
    host.Close();
    Frames(3);
    world->DestroyImmediate(&host.gameObject());
    Frames(2);
    EXPECT_EQ(log.Count(LogType::Exception), 0);
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

// Here Close is called from Lua code that the host itself is running: first from a resumed
// coroutine, which then yields once more into the closed host, and then from an UpdateBeat
// subscriber in the middle of a tick.
TEST_F(LuaCoroutinesTest, AScriptClosingTheHostFromACoroutineOrATickIsSafe) {
    Run(R"lua(
coroutine.start(function()
  Yield()
  Shell.LuaManager.Instance:Close()
  Yield()
  mark("after close")
end)
)lua");
    Frames(3);
    EXPECT_TRUE(Host().IsClosed());
    EXPECT_EQ(log.Count(LogType::Exception), 0);
    // A closed manager stays the instance until its object is destroyed. Without this the Host()
    // call below would return the closed one and the second script would not start.
    world->DestroyImmediate(&Host().gameObject());

    InstallHost("function Main() UpdateBeat:Add(function() Shell.LuaManager.Instance:Close() end) end");
    Host();
    Frames(3);
    EXPECT_TRUE(Host().IsClosed());
    EXPECT_EQ(log.Count(LogType::Exception), 0);
}

} // namespace
