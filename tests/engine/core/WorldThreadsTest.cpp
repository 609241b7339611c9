// The world's timers and worker pool hand their results to the main loop.
#include "engine/core/Time.h"
#include "engine/threads/TimerService.h"
#include "engine/threads/WorkerPool.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace engine;

namespace {

class WorldThreadsTest : public shelltest::EngineTest {};

TEST_F(WorldThreadsTest, TimerHandlerRunsInAFrameOnTheMainThread) {
    std::thread::id ranOn;
    bool ran = false;
    world->Timers().Start(std::chrono::milliseconds(1), [&] {
        ran = true;
        ranOn = std::this_thread::get_id();
    });
    for (int i = 0; i < 2000 && !ran; ++i) { // the timer thread fires in real time; frames poll it
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Frame();
    }
    ASSERT_TRUE(ran);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(WorldThreadsTest, OnTheManualClockATimerFiresInExactlyItsDueFrameWithNoThread) {
    const double dt = 1.0 / 64; // exact in binary: frame n starts at n/64 s
    std::vector<int> fired;
    world->Timers().Start(std::chrono::milliseconds(125), [&] { fired.push_back(Time::FrameCount()); });
    world->Timers().Start(std::chrono::milliseconds(0), [&] { fired.push_back(-Time::FrameCount()); });
    TimerService::TimerId cancelled =
        world->Timers().Start(std::chrono::milliseconds(60), [&] { fired.push_back(1000); });
    Frames(3, dt);
    EXPECT_TRUE(world->Timers().Cancel(cancelled)); // due in frame 4: never runs
    Frames(4, dt);
    EXPECT_EQ(fired, (std::vector<int>{-1})); // 7/64 s < 125 ms: no sleep can make it fire early
    Frame(dt);
    EXPECT_EQ(fired, (std::vector<int>{-1, 8}));
    Frames(20, dt);
    EXPECT_EQ(fired.size(), 2u); // one-shot
}

TEST_F(WorldThreadsTest, WorkerJobsFinishWhileFramesPollTheirFlag) {
    std::atomic<int> sum{0};
    std::vector<JobHandle> jobs;
    for (int i = 1; i <= 10; ++i)
        jobs.push_back(world->Workers().Submit([&sum, i] { sum += i; }));
    int frames = 0;
    auto allDone = [&] {
        return std::all_of(jobs.begin(), jobs.end(), [](auto& j) { return j.IsFinished(); });
    };
    while (!allDone() && frames++ < 5000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Frame();
    }
    EXPECT_TRUE(allDone());
    EXPECT_EQ(sum.load(), 55);
}

} // namespace
