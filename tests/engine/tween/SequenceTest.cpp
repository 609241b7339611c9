// Sequences: where Append, Join, Insert, intervals and callbacks place their entries, loops that
// rewind the entries, entries chained on one value, nesting, and what may no longer be changed.
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "tests/support/EngineTest.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

using Events = std::vector<std::string>;

// Tweens on plain floats are placed in a Sequence, and the frame helpers then move time on in
// fixed steps. After each step the tests sample the floats, so an expected table is the timeline
// read at every quarter second. Callbacks leave their traces in counters or in the events list.
// Entries must be added before the first frame plays the sequence, so each test builds it
// completely and then advances time.
class SequenceTest : public shelltest::EngineTest {
protected:
    // Both lambdas hold a reference to target, so the float must outlive the tween. Linear easing
    // keeps samples proportional to time: half the duration gives half the way.
    Tween Linear(float& target, float end, float duration) {
        return Tween::To([&target] { return target; }, [&target](float v) { target = v; }, end, duration)
            .SetEase(Ease::Linear);
    }
    std::function<void()> Note(std::string what) {
        return [this, what] { events.push_back(what + "@" + std::to_string(Time::TimeSinceStart())); };
    }

    Events events;
};

TEST_F(SequenceTest, EntriesStartWhereAppendJoinInsertAndIntervalsPutThem) {
    float a = 0, b = 0, c = 0, d = 0;
    Sequence seq = Sequence::Create();
    seq.Append(Linear(a, 1, 1.0f))         // a: 0 .. 1
        .Join(Linear(b, 1, 0.5f))          // b: 0 .. 0.5
        .AppendInterval(0.5f)              // 1 .. 1.5
        .Append(Linear(c, 1, 0.5f))        // c: 1.5 .. 2
        .Insert(0.25f, Linear(d, 1, 0.5f)) // d: 0.25 .. 0.75
        .AppendCallback(Note("end"))
        .InsertCallback(1.25f, Note("mid"))
        .PrependInterval(0.5f); // everything 0.5 later
    seq.OnComplete(Note("complete"));
    // The appended parts take 1 + 0.5 + 0.5 = 2 seconds and the prepended interval adds 0.5.
    // Joined and inserted entries end earlier and add nothing.
    EXPECT_FLOAT_EQ(seq.Duration(), 2.5f);

    using Sample = std::array<float, 4>;
    std::vector<Sample> samples;
    // Eleven frames reach 2.75 seconds, one frame past the end, to show that the final values
    // stay.
    for (int i = 0; i < 11; ++i) {
        Frame(0.25);
        samples.push_back({a, b, c, d});
    }
    const std::vector<Sample> expected = {
        {0, 0, 0, 0},        // 0.25
        {0, 0, 0, 0},        // 0.5: a and b start
        {0.25f, 0.5f, 0, 0}, // 0.75: d starts
        {0.5f, 1, 0, 0.5f},  // 1.0
        {0.75f, 1, 0, 1},    // 1.25
        {1, 1, 0, 1},        // 1.5
        {1, 1, 0, 1},        // 1.75: the callback at 1.25 + 0.5
        {1, 1, 0, 1},        // 2.0: c starts
        {1, 1, 0.5f, 1},     // 2.25
        {1, 1, 1, 1},        // 2.5: end
        {1, 1, 1, 1},
    };
    for (size_t i = 0; i < expected.size(); ++i)
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(samples[i][k], expected[i][k], 1e-5f) << "frame " << i + 1 << " entry "
                                                              << "abcd"[k];
    // Callbacks fire by their place in time, not in the order they were added, and the last one
    // comes before the completion handler in the same frame.
    EXPECT_EQ(events, (Events{"mid@1.750000", "end@2.500000", "complete@2.500000"}));
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, RestartLoopsRewindTheEntriesAndCallBackEveryLoop) {
    float x = 0;
    int calls = 0;
    Sequence seq = Sequence::Create();
    seq.Append(Linear(x, 1, 0.5f)).Append(Linear(x, 0.5f, 0.5f)).AppendCallback([&] { ++calls; });
    // Three loops of one second take 12 frames of 0.25; the 13th shows that x rests at its end
    // value.
    seq.SetLoops(3);
    std::vector<float> samples;
    for (int i = 0; i < 13; ++i) {
        Frame(0.25);
        samples.push_back(x);
    }
    // Without the rewind the first entry of the next loop would start from 0.5 instead of 0, and
    // its first sample would not be 0.5 again.
    const std::vector<float> loop = {0.5f, 1, 0.75f, 0.5f}; // the second entry starts where the first ended
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(samples[i], loop[i % 4], 1e-5f) << "frame " << i + 1;
    EXPECT_NEAR(samples[12], 0.5f, 1e-5f);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, YoyoLoopsPlayTheTimelineBackwards) {
    float x = 0, y = 0;
    Sequence seq = Sequence::Create();
    // The second loop undoes the first in reverse order: y goes back to 0 before x begins to fall.
    seq.Append(Linear(x, 1, 0.5f)).Append(Linear(y, 1, 0.5f)).SetLoops(2, LoopType::Yoyo);
    std::vector<std::array<float, 2>> samples;
    for (int i = 0; i < 8; ++i) {
        Frame(0.25);
        samples.push_back({x, y});
    }
    const std::vector<std::array<float, 2>> expected = {{0.5f, 0}, {1, 0}, {1, 0.5f}, {1, 1},
                                                        {1, 0.5f}, {1, 0}, {0.5f, 0}, {0, 0}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(samples[i][0], expected[i][0], 1e-5f) << "frame " << i + 1;
        EXPECT_NEAR(samples[i][1], expected[i][1], 1e-5f) << "frame " << i + 1;
    }
}

TEST_F(SequenceTest, NestedSequencesAndKillingTheOuterOne) {
    float x = 0, y = 0;
    int innerDone = 0;
    Sequence inner = Sequence::Create();
    // Kept in a variable so that the test can address the entry after the sequence has taken it
    // over.
    Tween entry = Linear(y, 1, 0.5f);
    inner.Append(entry).AppendCallback([&] { ++innerDone; });
    Sequence outer = Sequence::Create();
    outer.Append(Linear(x, 1, 0.5f)).Append(inner).SetLoops(-1);
    // At 1.5 seconds the second loop is half done: x has climbed to 1 again, while y waits at 0
    // for its turn.
    Frames(6, 0.25); // two loops of one second... and a half
    EXPECT_EQ(innerDone, 1);
    EXPECT_NEAR(x, 1, 1e-5f);
    EXPECT_NEAR(y, 0, 1e-5f) << "rewound for the second loop";
    Frames(2, 0.25);
    EXPECT_EQ(innerDone, 2);

    // Killing an entry directly only logs a warning; it stays active because its sequence drives
    // it.
    entry.Kill(); // controlled by its sequence
    EXPECT_EQ(log.Count(LogType::Warning, "inside a sequence"), 1);
    EXPECT_TRUE(entry.IsActive());
    // Killing the outermost sequence reaches down through the inner one to its entries.
    outer.Kill();
    EXPECT_FALSE(outer.IsActive() || inner.IsActive() || entry.IsActive());
    Frames(2, 0.25);
    EXPECT_EQ(innerDone, 2);
}

TEST_F(SequenceTest, AStartedSequenceTakesNoMoreEntries) {
    float x = 0, y = 0;
    Sequence seq = Sequence::Create();
    seq.Append(Linear(x, 1, 1.0f));
    // A single frame is enough for the sequence to count as started.
    Frame(0.25);
    Tween late = Linear(y, 1, 0.5f);
    // The refused tween is not absorbed or killed, and the sequence keeps its length of one
    // second.
    seq.Append(late);
    EXPECT_EQ(log.Count(LogType::Warning, "has started"), 1);
    EXPECT_FLOAT_EQ(seq.Duration(), 1.0f);
    EXPECT_TRUE(late.IsPlaying()) << "it stays a tween of its own";
    Sequence other = Sequence::Create();
    // The rule holds in the other direction too: a started sequence cannot become an entry of
    // another one.
    other.Append(seq);
    EXPECT_EQ(log.Count(LogType::Warning, "has not started"), 1);
}

TEST_F(SequenceTest, AnEntryWhoseTargetDiesIsSkippedAndTheSequenceGoesOn) {
    GameObject* go = GameObject::Create("mover");
    float x = 0;
    Sequence seq = Sequence::Create();
    seq.Append(DOMoveX(go->transform(), 5, 1.0f)).Join(Linear(x, 1, 1.0f));
    Frame(0.25);
    // The object dies a quarter of the way in. The joined tween still needs the remaining three
    // frames to reach 1.
    DestroyImmediate(go);
    Frames(3, 0.25);
    EXPECT_NEAR(x, 1, 1e-5f);
    EXPECT_FALSE(seq.IsActive());
}

} // namespace
