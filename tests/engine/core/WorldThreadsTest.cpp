// The world's timers and worker pool hand their results to the main loop.
#include "engine/threads/TimerService.h"
#include "engine/threads/WorkerPool.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>
#include <thread>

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
