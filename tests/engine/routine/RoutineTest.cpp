// Routines against the frame phases: where each wait resumes, nested routines, stopping (with what is
// awaited, from inside, with the owner), scaled and real time, custom wait objects, step routines and
// exceptions. Frames carry a counting object so that every test also proves no frame leaks.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/routine/RoutineScheduler.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;

namespace {

using Events = std::vector<std::string>;

// Counts live routine-frame objects: a Counted local (or parameter) lives exactly as long as its frame.
int g_live = 0;
// Counts every construction, copies included, and is not lowered again, so a test can check how
// many frames were made as well as how many are left.
int g_made = 0;
struct Counted {
    Counted() { ++g_made, ++g_live; }
    // A by-value coroutine parameter is copied into the frame through this constructor. An
    // implicit copy would go uncounted while its destructor still ran, which would push g_live
    // below zero.
    Counted(const Counted&) { ++g_made, ++g_live; }
    ~Counted() { --g_live; }
};

class RoutineHost : public Behaviour {
    SHELL_OBJECT(RoutineHost, Behaviour)
public:
    Events* events = nullptr;
    std::function<void(RoutineHost&)> once; // runs in place of the next Update's record

    void Update() override {
        if (once) {
            // The callable is moved to a local and the member cleared before the call. It
            // therefore stays alive while it runs, runs for one Update, and may set `once` again
            // without being overwritten. The explicit null is needed because a moved-from
            // std::function has an unspecified value.
            auto action = std::move(once);
            once = nullptr;
            action(*this);
        } else if (events) {
            events->push_back("Update");
        }
    }
    void LateUpdate() override {
        if (events)
            events->push_back("LateUpdate");
    }
    void FixedUpdate() override {
        if (events)
            events->push_back("FixedUpdate");
    }
};

SHELL_DEFINE_TYPE(RoutineHost) {}

class RoutineTest : public shelltest::EngineTest {
protected:
    // The counters are globals that outlive a test, so they are set back before a routine can run.
    RoutineTest() {
        g_live = g_made = 0;
        go = GameObject::Create("host");
        host = go->AddComponent<RoutineHost>();
        host->events = &events;
    }
    // This body runs before the base fixture is destroyed, so a test has to end, stop or tear down
    // its routines itself. Tests without a g_live check of their own rely on this one.
    ~RoutineTest() override { EXPECT_EQ(g_live, 0) << "a routine frame was not destroyed"; }

    RoutineScheduler& Scheduler() { return world->Service<RoutineScheduler>(); }
    // Starts the routine from the host's next Update.
    void StartInNextUpdate(std::function<Routine()> make, RoutineHandle* out = nullptr) {
        // `make` is called inside Update, so the coroutine is created there and not when the test
        // sets this up. `out` is written in that later Update and must still be valid then.
        host->once = [this, make, out](RoutineHost& self) {
            events.push_back("Update:before");
            // The two markers around this call show which part of the routine runs synchronously:
            // whatever lands between them ran before StartRoutine returned.
            RoutineHandle h = StartRoutine(self, make());
            if (out)
                *out = h;
            events.push_back("Update:after");
        };
    }

    Events events;
    GameObject* go;
    RoutineHost* host;
};

// Awaits the three kinds of frame wait in turn and records after each one, so a record's place
// among the phase records shows where that wait resumed. The events are held by reference and must
// outlive the routine.
Routine ThroughThePhases(Events& ev) {
    Counted c;
    ev.push_back("r:start");
    co_await NextFrame();
    ev.push_back("r:next");
    co_await WaitForEndOfFrame();
    ev.push_back("r:end-of-frame");
    co_await WaitForFixedUpdate();
    ev.push_back("r:fixed");
    co_await NextFrame();
    ev.push_back("r:done");
}

TEST_F(RoutineTest, WaitsResumeInTheirFramePhases) {
    Time::SetFixedDeltaTime(1.0f / 32); // a fixed step every second frame of 1/64 s
    world->AddPhaseHandler(FramePhase::Physics, PhaseOrder::Observer,
                           [this] { events.push_back("Physics"); });
    world->AddPhaseHandler(FramePhase::Render, PhaseOrder::Observer, [this] { events.push_back("Render"); });
    StartInNextUpdate([this] { return ThroughThePhases(events); });
    // Both 1/64 and 1/32 are exact in binary, so two frames add up to one fixed step without
    // rounding. The steps fall in frames[1] and frames[3].
    const double dt = 1.0 / 64;
    std::vector<Events> frames;
    for (int i = 0; i < 5; ++i) {
        // Clearing before the frame makes each entry of `frames` hold the records of a single
        // frame.
        events.clear();
        Frame(dt);
        frames.push_back(events);
    }
    // The routine runs inside StartRoutine up to its first wait.
    EXPECT_EQ(frames[0], (Events{"Update:before", "r:start", "Update:after", "LateUpdate", "Render"}));
    // Next frame: after Update, before LateUpdate; end of frame: after rendering.
    EXPECT_EQ(frames[1], (Events{"FixedUpdate", "Physics", "Update", "r:next", "LateUpdate", "Render",
                                 "r:end-of-frame"}));
    // No fixed step in this frame, so the fixed wait goes on.
    EXPECT_EQ(frames[2], (Events{"Update", "LateUpdate", "Render"}));
    // After the physics of the next fixed step; the frame wait yielded there resumes a frame later.
    EXPECT_EQ(frames[3], (Events{"FixedUpdate", "Physics", "r:fixed", "Update", "LateUpdate", "Render"}));
    EXPECT_EQ(frames[4], (Events{"Update", "r:done", "LateUpdate", "Render"}));
    // A finished routine no longer counts in the scheduler.
    EXPECT_EQ(Scheduler().Count(), 0u);
}

// The name is taken by value, so the frame keeps its own copy across the suspensions. With
// `frames` at 0 the routine would end without suspending.
Routine Child(Events& ev, std::string name, int frames) {
    Counted c;
    ev.push_back(name + ":begin");
    for (int i = 0; i < frames; ++i)
        co_await NextFrame();
    ev.push_back(name + ":end");
}

// Waits for a child in both possible ways: awaited directly, where the child runs as part of this
// routine, and started as a routine of its own and awaited through its handle.
Routine Parent(Events& ev, Component& owner) {
    Counted c;
    ev.push_back("p:begin");
    co_await Child(ev, "inline", 1);
    ev.push_back("p:after-inline");
    co_await StartRoutine(owner, Child(ev, "started", 2));
    ev.push_back("p:after-started");
}

TEST_F(RoutineTest, NestedRoutinesResumeTheirCallerWhenTheyEnd) {
    int frame = 0;
    // This handler runs ahead of Update, so its "F" record opens the list of each frame and the
    // records after it belong to that frame.
    world->AddPhaseHandler(FramePhase::NativeMessages, PhaseOrder::Observer,
                           [&] { events.push_back("F" + std::to_string(++frame)); });
    // Without an event list the host's own phase records stay out, which leaves the frame marks
    // and the routines' records to compare.
    host->events = nullptr;
    StartInNextUpdate([this] { return Parent(events, *host); });
    Frames(5);
    // The inline child waits one frame and ends in F2, and the parent goes on in that same frame.
    // The started child begins at once in F2, waits through F3 and ends in F4, where the parent
    // again resumes without losing a frame.
    EXPECT_EQ(events, (Events{"F1", "Update:before", "p:begin", "inline:begin", "Update:after", //
                              "F2", "inline:end", "p:after-inline", "started:begin",            //
                              "F3",                                                             //
                              "F4", "started:end", "p:after-started",                           //
                              "F5"}));
    // One object each for the parent, the inline child and the started child.
    EXPECT_EQ(g_made, 3);
}

// The throw comes after a suspension, so the exception leaves a resume made by the scheduler and
// not the StartRoutine call.
Routine Thrower(const char* what) {
    Counted c;
    co_await NextFrame();
    throw std::runtime_error(what);
}

Routine Catcher(Events& ev) {
    try {
        co_await Thrower("inner");
    } catch (const std::exception& e) {
        ev.push_back(std::string("caught:") + e.what());
    }
    // This wait stands after the handler because C++ does not allow co_await inside a catch block.
    // It shows that a routine that caught an exception can still suspend and resume.
    co_await NextFrame();
    ev.push_back("goes on");
}

// Does not end by itself, so a test that starts it must stop it or destroy its owner or the world.
Routine Forever(Events& ev, const char* name) {
    Counted c;
    for (;;) {
        co_await NextFrame();
        ev.push_back(name);
    }
}

TEST_F(RoutineTest, ExceptionsReachTheAwaitingRoutineOrEndOnlyTheirOwn) {
    host->events = nullptr;
    RoutineHandle catcher = StartRoutine(*host, Catcher(events));
    RoutineHandle thrower = StartRoutine(*host, Thrower("escapes"));
    RoutineHandle other = StartRoutine(*host, Forever(events, "other"));
    Frames(2);
    // Routines resume in the order they were started. Frame one gives "caught:inner", then the
    // uncaught throw, then "other"; frame two gives "goes on" and "other". The throw between them
    // does not keep the third routine from running.
    EXPECT_EQ(events, (Events{"caught:inner", "other", "goes on", "other"}));
    EXPECT_FALSE(catcher.IsRunning());
    EXPECT_FALSE(thrower.IsRunning());
    EXPECT_TRUE(other.IsRunning());
    EXPECT_EQ(log.Count(LogType::Exception, "escapes"), 1);
    // An exception that an awaiting routine catches is not logged.
    EXPECT_EQ(log.Count(LogType::Exception, "inner"), 0);
    for (const auto& line : log.Lines()) {
        if (line.message.find("escapes") != std::string::npos) {
            // The logged trace names the owner's component type and its object, which is how a log
            // line leads back to the routine's host.
            EXPECT_NE(line.stackTrace.find("RoutineHost.routine (object 'host')"), std::string::npos);
        }
    }
    // The endless routine still holds its frame here, and the fixture's destructor would report
    // it.
    StopAllRoutines(*host);
}

// A chain: outer runs `Middle` inline, which starts `Leaf` and waits for it.
Routine Leaf() {
    Counted c;
    for (;;)
        co_await NextFrame();
}
// Waiter starts this as a routine of its own, so the chain has three routines but four frames:
// Outer with Waiter inline, this one, and Leaf. The handle is stored before the wait, so the test
// can read it while the chain is suspended.
Routine MiddleInline(Component& owner, RoutineHandle* leaf) {
    Counted c;
    *leaf = StartRoutine(owner, Leaf());
    co_await *leaf;
}
Routine Waiter(Component& owner, RoutineHandle* middle, RoutineHandle* leaf) {
    Counted c;
    *middle = StartRoutine(owner, MiddleInline(owner, leaf));
    co_await *middle;
}
Routine Outer(Component& owner, RoutineHandle* middle, RoutineHandle* leaf) {
    Counted c;
    co_await Waiter(owner, middle, leaf); // inline: its frame belongs to the outer routine
}

// StartRoutine runs each routine up to its first wait, so starting the outermost one builds the
// whole chain and fills both handles before it returns.
TEST_F(RoutineTest, StoppingWithAwaitedStopsTheWholeChainDownToTheInnermost) {
    RoutineHandle middle, leaf;
    RoutineHandle outer = StartRoutine(*host, Outer(*host, &middle, &leaf));
    Frames(2);
    ASSERT_TRUE(outer.IsRunning() && middle.IsRunning() && leaf.IsRunning());
    EXPECT_EQ(g_live, 4);

    StopResult result = StopRoutine(outer, StopScope::WithAwaited);
    // Three are counted although four frames go, because Waiter's frame is part of the outer
    // routine and not a routine itself.
    EXPECT_EQ(result.stopped, 3);
    EXPECT_FALSE(outer.IsRunning() || middle.IsRunning() || leaf.IsRunning());
    EXPECT_EQ(g_live, 0);
    EXPECT_EQ(Scheduler().Count(), 0u);
}

TEST_F(RoutineTest, StoppingOneRoutineLeavesWhatItAwaitsRunning) {
    RoutineHandle middle, leaf;
    RoutineHandle outer = StartRoutine(*host, Outer(*host, &middle, &leaf));
    Frame();
    // The default scope covers the routine alone. Its inline child goes with it, as that frame
    // belongs to it, while the two routines started separately stay.
    EXPECT_EQ(StopRoutine(outer).stopped, 1);
    EXPECT_EQ(g_live, 2) << "the outer frame and its inline child are gone, the others run on";
    Frames(2);
    EXPECT_TRUE(middle.IsRunning() && leaf.IsRunning());
    StopRoutine(leaf);
    Frame(); // middle was waiting for leaf: it resumes in the next Routines phase and ends
    EXPECT_FALSE(middle.IsRunning());
    EXPECT_EQ(g_live, 0);
}

Routine StopsItself(Events& ev) {
    Counted c;
    ev.push_back("first step");
    co_await NextFrame();
    ev.push_back("before stop");
    // Awaiting the result suspends the routine at this point, so nothing after it runs and the
    // frame can be destroyed.
    co_await StopRoutine(CurrentRoutine());
    ev.push_back("after stop (must not run)");
}

Routine StopsItselfWithoutAwait(Events& ev) {
    Counted c;
    // Without co_await the call returns here and the step goes on to the next suspension, where
    // the routine ends. CurrentRoutine already works in this first step, which runs inside
    // StartRoutine.
    StopRoutine(CurrentRoutine());
    ev.push_back("rest of this step");
    co_await NextFrame();
    ev.push_back("after the next suspension (must not run)");
}

Routine StopsItsOwner(Events& ev, Component& owner) {
    Counted c;
    co_await NextFrame();
    // The owner's routines include this one, so the await here does not resume.
    co_await StopAllRoutines(owner);
    ev.push_back("after StopAllRoutines (must not run)");
}

TEST_F(RoutineTest, AStopFromInsideEndsTheRoutineAtOnce) {
    host->events = nullptr;
    RoutineHandle self = StartRoutine(*host, StopsItself(events));
    Frame();
    EXPECT_FALSE(self.IsRunning());
    EXPECT_EQ(g_live, 0) << "destroyed as soon as control came back to the scheduler";
    EXPECT_EQ(events, (Events{"first step", "before stop"}));

    events.clear();
    RoutineHandle plain = StartRoutine(*host, StopsItselfWithoutAwait(events));
    // The first step ran inside StartRoutine and had already asked for the stop, so the handle
    // comes back finished.
    EXPECT_FALSE(plain.IsRunning());
    Frames(2);
    EXPECT_EQ(events, (Events{"rest of this step"}));

    events.clear();
    RoutineHandle sibling = StartRoutine(*host, Forever(events, "sibling"));
    RoutineHandle stopper = StartRoutine(*host, StopsItsOwner(events, *host));
    RoutineHandle later = StartRoutine(*host, Forever(events, "later sibling"));
    Frame(); // the stopper resumes between its two siblings
    // The sibling started earlier had its turn before the stop; the one started later was still
    // due in this frame and is not resumed any more.
    EXPECT_EQ(events, (Events{"sibling"}));
    EXPECT_FALSE(sibling.IsRunning() || stopper.IsRunning() || later.IsRunning());
    Frames(2);
    EXPECT_EQ(events, (Events{"sibling"}));
}

TEST_F(RoutineTest, DeactivatingOrDestroyingTheOwnerStopsItsRoutines) {
    host->events = nullptr;
    RoutineHandle a = StartRoutine(*host, Forever(events, "a"));
    host->SetEnabled(false); // a disabled component keeps its routines
    Frame();
    EXPECT_EQ(events, (Events{"a"}));
    go->SetActive(false);
    // Deactivation takes effect at once: the frames are gone before another frame has run.
    EXPECT_FALSE(a.IsRunning());
    EXPECT_EQ(g_live, 0);
    go->SetActive(true);
    host->SetEnabled(true);
    Frame();
    // Activating the object again does not bring a stopped routine back, so no second "a" is
    // recorded.
    EXPECT_EQ(events, (Events{"a"}));

    RoutineHandle b = StartRoutine(*host, Forever(events, "b"));
    Destroy(host); // takes effect at the end of the frame
    Frame();
    EXPECT_FALSE(b.IsRunning());
    // The routine had one more turn in the frame in which Destroy was called, because the
    // component went at the end of it.
    EXPECT_EQ(events, (Events{"a", "b"}));

    // The first host no longer exists, so the last case needs a new component as owner.
    auto* other = go->AddComponent<RoutineHost>();
    RoutineHandle c = StartRoutine(*other, Forever(events, "c"));
    DestroyImmediate(go);
    EXPECT_FALSE(c.IsRunning());
    EXPECT_EQ(g_live, 0);
}

Routine DestroysItsOwner(Events& ev, GameObject* owner) {
    Counted c;
    co_await NextFrame();
    // `owner` dangles after this call and must not be used again. The event list belongs to the
    // test, so the next line may still write to it.
    DestroyImmediate(owner);
    ev.push_back("runs on to the next suspension");
    co_await NextFrame();
    ev.push_back("must not run");
}

TEST_F(RoutineTest, ARoutineMayDestroyItsOwnObject) {
    host->events = nullptr;
    RoutineHandle r = StartRoutine(*host, DestroysItsOwner(events, go));
    Frames(3);
    EXPECT_FALSE(r.IsRunning());
    EXPECT_EQ(events, (Events{"runs on to the next suspension"}));
}

TEST_F(RoutineTest, TearingDownTheWorldDestroysTheFramesLeft) {
    StartRoutine(*host, Forever(events, "a"));
    StartRoutine(*host, Leaf());
    Frame();
    // One Counted from each of the two suspended routines.
    EXPECT_EQ(g_live, 2);
    world.reset();
    EXPECT_EQ(g_live, 0);
}

// The parameter lives in the frame even if the body never starts, so it reveals a frame that was
// created but not run. A local in the body would not be constructed in that case.
Routine Token(Counted) {
    co_return;
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectDropsTheRoutineUnrun) {
    go->SetActive(false);
    RoutineHandle r = StartRoutine(*host, Token(Counted()));
    EXPECT_FALSE(r.IsRunning());
    // Both the temporary of the call and the copy in the dropped frame are gone.
    EXPECT_EQ(g_live, 0);
    EXPECT_EQ(log.Count(LogType::Error, "game object 'host' is inactive"), 1);
}

Routine RecordsResumeFrame(float seconds, bool realtime, int64_t* frame) {
    co_await (realtime ? WaitForSecondsRealtime(seconds) : WaitForSeconds(seconds));
    *frame = Time::FrameCount();
}

TEST_F(RoutineTest, SecondsFollowTheTimeScaleUnlessRealtime) {
    Time::SetTimeScale(0.5f);
    int64_t scaled = 0, real = 0;
    // Starting from an Update puts both waits in frame 1, so they begin from the same frame time.
    // The references stay valid because the test outlasts the frames it runs.
    host->once = [&](RoutineHost& self) {
        StartRoutine(self, RecordsResumeFrame(1.0f, false, &scaled));
        StartRoutine(self, RecordsResumeFrame(1.0f, true, &real));
    };
    Frames(20, 0.125); // started in frame 1: 1 s of real time is 8 frames, 1 s of scaled time 16
    EXPECT_EQ(real, 9);
    EXPECT_EQ(scaled, 17);
}

struct Countdown final : CustomYieldInstruction {
    int polls = 0;
    int until;
    explicit Countdown(int n) : until(n) {}
    // The count goes up before the comparison: with `until` at 4, polls 1 to 3 answer true and the
    // fourth ends the wait.
    bool KeepWaiting() override { return ++polls < until; }
};

// The wait object is taken by reference so that the test can read its count, and it must outlive
// the routine.
Routine AwaitsCustom(Countdown& wait, Events& ev) {
    co_await wait;
    ev.push_back("resumed");
    co_await WaitUntil([] { return true; }); // already over: no suspension
    co_await WaitWhile([] { return false; });
    ev.push_back("same frame");
}

TEST_F(RoutineTest, CustomWaitsArePolledOncePerFrame) {
    host->events = nullptr;
    Countdown wait(4);
    StartRoutine(*host, AwaitsCustom(wait, events));
    EXPECT_EQ(wait.polls, 1) << "asked once when yielded";
    for (int expected = 2; expected <= 3; ++expected) {
        Frame();
        EXPECT_EQ(wait.polls, expected);
        EXPECT_TRUE(events.empty());
    }
    // The third frame makes the fourth poll, which returns false, and the routine resumes in that
    // same frame.
    Frame();
    EXPECT_EQ(wait.polls, 4);
    EXPECT_EQ(events, (Events{"resumed", "same frame"}));
    Frames(2);
    EXPECT_EQ(wait.polls, 4) << "no polling once the wait is over";
}

TEST_F(RoutineTest, ConditionThatThrowsEndsItsRoutineWithALoggedException) {
    // Stays false while the routine starts, since the condition is asked once when yielded. The
    // throw then happens in a later poll made by the scheduler.
    bool poll = false;
    // The captures of a coroutine lambda live in the closure and not in the frame. `body` is a
    // named local so that it outlives the suspended routine; a temporary closure would leave the
    // frame with dangling captures.
    auto body = [&]() -> Routine {
        Counted c;
        co_await WaitUntil([&]() -> bool {
            if (poll)
                throw std::runtime_error("bad condition");
            return false;
        });
    };
    RoutineHandle r = StartRoutine(*host, body());
    poll = true;
    Frame();
    EXPECT_FALSE(r.IsRunning());
    EXPECT_EQ(log.Count(LogType::Exception, "bad condition"), 1);
}

TEST_F(RoutineTest, StepRoutinesRunWithoutCoroutines) {
    std::vector<int64_t> calls;
    // The use count tells whether the scheduler still holds the step's closure: it is 1 when the
    // test's own pointer is the last one.
    auto captured = std::make_shared<int>(0);
    RoutineHandle step = StartRoutine(*host, [&calls, captured]() -> std::optional<Wait> {
        calls.push_back(Time::FrameCount());
        // The call has just been recorded, so the size is the number of this call, starting at 1.
        switch (calls.size()) {
        case 1:
        case 2:
            return NextFrame();
        case 3:
            return WaitForSeconds(0.5f);
        case 4:
            return WaitUntil([] { return true; }); // over at once: the step runs again now
        default:
            return std::nullopt;
        }
    });
    Frames(10, 0.125);
    // The first call happens inside StartRoutine, before any frame. Two frame waits give 1 and 2,
    // then 0.5 s at 0.125 s a frame is four frames and gives 6. The condition that already holds
    // calls the step again in frame 6, and that call ends it.
    EXPECT_EQ(calls, (std::vector<int64_t>{0, 1, 2, 6, 6}));
    EXPECT_FALSE(step.IsRunning());
    EXPECT_EQ(captured.use_count(), 1) << "the step's captures go when it ends";

    RoutineHandle endless = StartRoutine(*host, [captured] { return std::optional<Wait>(NextFrame()); });
    RoutineHandle follower = StartRoutine(*host, [&, n = 0]() mutable -> std::optional<Wait> {
        // The first call waits for the other routine by its id; the call after that wait records
        // and ends. The counter is the lambda's own state, hence `mutable`.
        if (n++ == 0)
            return Wait{WaitKind::Routine, 0, {}, endless.Id()};
        calls.push_back(-1);
        return std::nullopt;
    });
    Frame();
    StopRoutine(endless);
    // Stopping drops the closure at once, without waiting for the next frame.
    EXPECT_EQ(captured.use_count(), 1);
    EXPECT_TRUE(follower.IsRunning());
    Frame();
    EXPECT_EQ(calls.back(), -1) << "the follower resumed once the routine it awaited was stopped";
    EXPECT_FALSE(follower.IsRunning());
}

} // namespace
