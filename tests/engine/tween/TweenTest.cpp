// Value tweens: timing from the frame after creation, the default ease, callbacks and their order,
// kill with and without completing, loops, delay, unscaled time, relative and from, control, targets.
#include "engine/tween/Tween.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;

namespace {

using Events = std::vector<std::string>;

// Checks Tween by running engine frames of a fixed length, a quarter second here, and comparing
// the tweened numbers and the recorded callbacks with values worked out by hand. Linear builds a
// tween that writes the shared `value` and appends to the shared `events`; Samples then steps
// frames and notes `value` after each of them. A tween does not move in the frame that creates it,
// so the first Frame after a call made between frames is its first step. Tests that reuse the
// fixture's state for several cases reset `value` and `events` themselves before building the next
// tween.
class TweenTest : public shelltest::EngineTest {
protected:
    // A linear tween of `value` to `end`, recording its callbacks.
    Tween Linear(float end, float duration) {
        // The handle may be dropped: the tween runs on without it, as some tests rely on. A
        // callback set later on the returned tween replaces the one given here.
        return Tween::To([this] { return value; }, [this](float v) { value = v; }, end, duration)
            .SetEase(Ease::Linear)
            .OnStart([this] { events.push_back("start"); })
            .OnComplete([this] { events.push_back("complete"); })
            .OnKill([this] { events.push_back("kill"); });
    }
    // Sample i is taken after (i + 1) * dt seconds, so with the default step a one-second tween
    // reaches its end at index 3.
    std::vector<float> Samples(int frames, double dt = 0.25) {
        std::vector<float> out;
        for (int i = 0; i < frames; ++i) {
            Frame(dt);
            out.push_back(value);
        }
        return out;
    }
    static void ExpectNear(const std::vector<float>& actual, const std::vector<float>& expected) {
        // Stops this helper before the loop could index past the shorter list. The test that
        // called it carries on.
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-4f) << "sample " << i;
    }

    float value = 0;
    Events events;
};

TEST_F(TweenTest, MovesWithTheDefaultEaseFromTheFrameAfterItsCreation) {
    Tween tween;
    // Creates the tween from inside a running frame, which a plain call between frames could not
    // do. The handler runs in later frames too, so the frame count check keeps it from making a
    // second tween.
    world->AddPhaseHandler(FramePhase::NativeMessages, PhaseOrder::Observer, [&] {
        if (Time::FrameCount() == 1)
            tween = Tween::To([this] { return value; }, [this](float v) { value = v; }, 1.0f, 1.0f)
                        .OnUpdate([this] { events.push_back("update"); })
                        .OnComplete([this] { events.push_back("complete"); })
                        .OnKill([this] { events.push_back("kill"); });
    });
    Frame(0.25);
    EXPECT_EQ(value, 0.0f) << "not moved in the frame it was created in";
    EXPECT_TRUE(tween.IsPlaying());
    // OutQuad is 1 - (1 - t)^2: at t = 0.25 that gives 1 - 0.5625 = 0.4375, and at t = 0.5 it
    // gives 0.75.
    ExpectNear(Samples(4), {0.4375f, 0.75f, 0.9375f, 1.0f}); // OutQuad
    // Four updates for five frames, as the creating frame adds none. The last update comes before
    // the completion, and the kill comes after both.
    EXPECT_EQ(events, (Events{"update", "update", "update", "update", "complete", "kill"}));
    EXPECT_FALSE(tween.IsActive()) << "killed once complete";
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, KillStopsWhereItIsOrCompletesFirst) {
    struct Case {
        bool complete;
        float value;
        Events events;
    };
    // Two frames of 0.25 s bring the linear tween halfway, to 5. Kill(false) leaves the value
    // there, while Kill(true) first jumps to 10 and reports the completion before the kill.
    for (const Case& c :
         {Case{false, 5.0f, {"start", "kill"}}, Case{true, 10.0f, {"start", "complete", "kill"}}}) {
        value = 0;
        events.clear();
        Tween tween = Linear(10.0f, 1.0f);
        Frames(2, 0.25);
        tween.Kill(c.complete);
        EXPECT_FALSE(tween.IsActive());
        // These two frames would carry a live tween on to 10, so a value still at 5 shows that it
        // has stopped.
        Frames(2, 0.25);
        EXPECT_FLOAT_EQ(value, c.value) << "complete=" << c.complete;
        EXPECT_EQ(events, c.events) << "complete=" << c.complete;
        tween.Kill(true); // a second kill does nothing
        EXPECT_EQ(events, c.events);
    }
}

TEST_F(TweenTest, LoopsRestartGoThereAndBackOrAddUp) {
    struct Case {
        LoopType type;
        int loops;
        std::vector<float> samples;
    };
    // A loop takes four samples, and the fifth shows how the next loop begins: Restart is back at
    // 0.25, Yoyo turns to 0.75, and Incremental adds the distance covered so far, 1 + 0.25. The
    // ninth sample tells a finished tween, which holds its last value, from one with a third loop.
    // The last sample of a Restart loop is 1, not the 0 of the next start.
    const Case cases[] = {
        {LoopType::Restart, 2, {0.25f, 0.5f, 0.75f, 1, 0.25f, 0.5f, 0.75f, 1, 1}},
        {LoopType::Yoyo, 2, {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, 0}},
        {LoopType::Yoyo, 3, {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, 0.25f}},
        {LoopType::Incremental, 2, {0.25f, 0.5f, 0.75f, 1, 1.25f, 1.5f, 1.75f, 2, 2}},
    };
    for (const Case& c : cases) {
        value = 0;
        events.clear();
        Tween tween = Linear(1.0f, 1.0f).SetLoops(c.loops, c.type);
        // The duration includes the loops: two loops of one second give 2, three give 3.
        EXPECT_FLOAT_EQ(tween.Duration(), static_cast<float>(c.loops));
        SCOPED_TRACE("loop type " + std::to_string(static_cast<int>(c.type)) + " x" +
                     std::to_string(c.loops));
        ExpectNear(Samples(9), c.samples);
        // Nine samples are 2.25 s, past the end of two loops but inside the third, so the
        // three-loop tween has reported its start and nothing else. OnStart and OnComplete run
        // once per tween, not once per loop.
        EXPECT_EQ(events, (c.loops == 2 ? Events{"start", "complete", "kill"} : Events{"start"}));
        // Needed for the three-loop case, which would otherwise keep writing `value` during the
        // next one.
        tween.Kill();
    }
}

TEST_F(TweenTest, InfiniteLoopsRunUntilCompletedAtTheEndOfTheirLoop) {
    Tween tween = Linear(1.0f, 1.0f).SetLoops(-1, LoopType::Yoyo);
    EXPECT_EQ(tween.Duration(), -1.0f);
    // 22 samples are 5.5 s: five whole loops and half of the sixth, which runs from 1 down to 0
    // and is at 0.5.
    ExpectNear(Samples(22), {0.25f, 0.5f,  0.75f, 1,     0.75f, 0.5f,  0.25f, 0,     0.25f, 0.5f,  0.75f,
                             1,     0.75f, 0.5f,  0.25f, 0,     0.25f, 0.5f,  0.75f, 1,     0.75f, 0.5f});
    EXPECT_TRUE(tween.IsPlaying());
    tween.Complete(); // in the sixth loop, which runs backwards: it ends at the start value
    EXPECT_FLOAT_EQ(value, 0.0f);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(events, (Events{"start", "complete", "kill"}));
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenItEnds) {
    Tween tween = Linear(1.0f, 1.0f).SetDelay(0.5f);
    Frame(0.25);
    EXPECT_TRUE(events.empty());
    value = 0.5f; // changed during the delay: the tween starts from here
    // The delay of 0.5 s ends exactly with this frame. The tween starts and reads its start value,
    // but no time is left over to move it.
    Frame(0.25);
    EXPECT_EQ(events, (Events{"start"}));
    EXPECT_FLOAT_EQ(value, 0.5f);
    // Runs from 0.5 to 1, so a quarter of the duration adds 0.125. Had the start been read at
    // creation, the first sample would be 0.25.
    ExpectNear(Samples(4), {0.625f, 0.75f, 0.875f, 1.0f});
    EXPECT_EQ(events, (Events{"start", "complete", "kill"}));
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, UnscaledTweensIgnoreTheTimeScale) {
    Time::SetTimeScale(0);
    float other = 0;
    Tween scaled =
        Tween::To([&] { return other; }, [&](float v) { other = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
    // The argument true makes this tween follow unscaled time, so two frames still take it to 0.5
    // while the other one stands still.
    Tween unscaled = Linear(1.0f, 1.0f).SetUpdate(true);
    Frames(2, 0.25);
    EXPECT_FLOAT_EQ(other, 0.0f);
    EXPECT_FLOAT_EQ(value, 0.5f);
    // A tween held by a time scale of 0 still counts as playing, unlike a paused one.
    EXPECT_TRUE(scaled.IsPlaying());
    EXPECT_TRUE(unscaled.IsPlaying());
}

TEST_F(TweenTest, RelativeEndsAreOffsetsAndFromRunsBackwards) {
    value = 1;
    // The end is an offset from the start value: 1 + 2 = 3, reached after two frames.
    Linear(2.0f, 0.5f).SetRelative();
    Frames(2, 0.25);
    EXPECT_FLOAT_EQ(value, 3.0f);

    value = 1;
    // From swaps the ends: the value starts at 5 and returns to the 1 it had before, passing 3 at
    // half time.
    Tween from = Linear(5.0f, 0.5f).From();
    EXPECT_FLOAT_EQ(value, 5.0f) << "jumps to the given value at once";
    ExpectNear(Samples(2), {3.0f, 1.0f});
    EXPECT_FALSE(from.IsActive());

    value = 1;
    // With true the given value is an offset for the start as well: 1 + 5 = 6, then back to 1.
    Linear(5.0f, 0.5f).From(true);
    EXPECT_FLOAT_EQ(value, 6.0f);
    Frames(2, 0.25);
    EXPECT_FLOAT_EQ(value, 1.0f);
}

TEST_F(TweenTest, PausePlayRestartAndComplete) {
    // Without auto-kill the tween outlives its completion, which the later Restart depends on.
    Tween tween = Linear(1.0f, 1.0f).SetAutoKill(false);
    Frames(2, 0.25);
    tween.Pause();
    EXPECT_FALSE(tween.IsPlaying());
    Frames(2, 0.25);
    EXPECT_FLOAT_EQ(value, 0.5f);
    tween.Play();
    Frame(0.25);
    EXPECT_FLOAT_EQ(value, 0.75f);
    tween.Complete();
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_TRUE(tween.IsActive()) << "kept: auto-kill is off";
    EXPECT_TRUE(tween.IsComplete());
    EXPECT_FALSE(tween.IsPlaying());
    // Restart also sets the tween playing again; no Play call is needed before the samples below.
    tween.Restart();
    EXPECT_FLOAT_EQ(value, 0.0f) << "back at the start value";
    ExpectNear(Samples(4), {0.25f, 0.5f, 0.75f, 1.0f});
    // One completion comes from the Complete call and one from the run after Restart. With
    // auto-kill off neither is followed by a kill.
    EXPECT_EQ(events, (Events{"start", "complete", "complete"})) << "OnStart runs once";
    tween.Kill();
    EXPECT_EQ(events.back(), "kill");
}

TEST_F(TweenTest, TargetsGroupTweensForKilling) {
    // The key's address is what identifies the group; its value plays no part.
    int key = 0;
    float other = 0;
    Linear(1.0f, 1.0f).SetTarget(&key);
    Tween second = Tween::To([&] { return other; }, [&](float v) { other = v; }, 1.0f, 1.0f).SetTarget(&key);
    Tween untouched = Tween::To([] { return 0.0f; }, [](float) {}, 1.0f, 1.0f);
    EXPECT_TRUE(Tween::IsTweening(&key));
    Frame(0.25);
    // Returns how many tweens it killed. With true it completes them first, so both values jump
    // from 0.25 of the way to 1.
    EXPECT_EQ(Tween::KillTweensOf(&key, true), 2);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_FLOAT_EQ(other, 1.0f);
    EXPECT_FALSE(Tween::IsTweening(&key));
    EXPECT_FALSE(second.IsActive());
    EXPECT_TRUE(untouched.IsActive());
    // The tween without a target was left out above and is the one still counted here.
    EXPECT_EQ(Tween::KillAll(), 1);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, ADestroyedTargetKillsTheTweenSilently) {
    GameObject* go = GameObject::Create("target");
    int updates = 0;
    Tween tween = Linear(1.0f, 1.0f).SetTarget(go).OnUpdate([&] { ++updates; });
    Frame(0.25);
    EXPECT_EQ(updates, 1);
    Destroy(go);
    Frame(0.25); // still alive during this frame
    EXPECT_EQ(updates, 2);
    // The object is gone now and its tween goes with it. The value stays at the 0.5 reached in the
    // object's last frame.
    Frames(2, 0.25);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(updates, 2);
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_EQ(events, (Events{"start"})) << "no OnComplete, no OnKill";
    // The handle of a dead tween can still be used, but asking it to complete does not move the
    // value to 1.
    tween.Kill(true);
    EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST_F(TweenTest, CallbacksMayKillAndStartTweensAndTheirExceptionsAreLogged) {
    float other = 0;
    Tween next;
    Tween first = Linear(1.0f, 0.5f).OnUpdate([] { throw std::runtime_error("update failed"); });
    // Takes the place of the OnComplete set by Linear, which is why "complete" is missing from the
    // events below.
    first.OnComplete([&] {
        first.Kill(); // killing itself from its own callback
        next =
            Tween::To([&] { return other; }, [&](float v) { other = v; }, 2.0f, 0.5f).SetEase(Ease::Linear);
    });
    Frames(2, 0.25);
    EXPECT_FLOAT_EQ(value, 1.0f) << "an exception in a callback does not stop the tween";
    // One log entry for each of the two updates.
    EXPECT_EQ(log.Count(LogType::Exception, "update failed"), 2);
    EXPECT_FALSE(first.IsActive());
    EXPECT_EQ(events, (Events{"start", "kill"}));
    ASSERT_TRUE(next.IsActive());
    // The second tween was created in the frame that completed the first, so it starts moving here
    // and needs two full frames for its 0.5 s.
    Frames(2, 0.25);
    EXPECT_FLOAT_EQ(other, 2.0f);
}

TEST_F(TweenTest, ASetterThatThrowsKillsItsTween) {
    int calls = 0;
    Tween tween = Tween::To([] { return 0.0f; },
                            [&](float) {
                                ++calls;
                                throw std::runtime_error("bad setter");
                            },
                            1.0f, 1.0f);
    Frames(3, 0.25);
    // Three frames but one call: unlike an exception in OnUpdate, one from the setter ends the
    // tween.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(log.Count(LogType::Exception, "bad setter"), 1);
}

TEST_F(TweenTest, VectorColourAndRotationTweens) {
    Vector3 position;
    Color color = Color::Clear();
    // From 350 to 10 degrees the short way is 20 degrees, with 0 at its middle. Blending the plain
    // angles would give 180 instead.
    Quaternion rotation = Quaternion::Euler(0, 0, 350);
    Tween::To([&] { return position; }, [&](Vector3 v) { position = v; }, Vector3(2, 4, -2), 1.0f)
        .SetEase(Ease::Linear);
    Tween::To([&] { return color; }, [&](Color c) { color = c; }, Color::White(), 1.0f).SetEase(Ease::Linear);
    Tween::To([&] { return rotation; }, [&](Quaternion q) { rotation = q; }, Quaternion::Euler(0, 0, 10),
              1.0f)
        .SetEase(Ease::Linear);
    Frames(2, 0.25);
    EXPECT_EQ(position, Vector3(1, 2, -1));
    // Alpha is tweened like the other channels, from the 0 of clear to the 1 of white.
    EXPECT_EQ(color, Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_LT(Quaternion::Angle(rotation, Quaternion::Identity()), 0.01f) << "through 0, the short way";
}

} // namespace
