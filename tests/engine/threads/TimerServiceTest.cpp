// Timer service: handlers reach the main loop through the queue, and cancellation holds whether the
// timer is waiting, fired and queued, or already run.
#include "engine/threads/TimerService.h"

#include "engine/threads/MainThreadQueue.h"
#include "tests/engine/threads/WaitUntil.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace std::chrono_literals;
using engine::MainThreadQueue;
using engine::TimerService;
using shelltest::WaitUntil;

namespace {

class TimerServiceTest : public ::testing::Test {
protected:
    // Drains the queue, as the main loop does each frame, until the flag is set.
    bool DrainUntil(const bool& flag) {
        return WaitUntil([&] {
            queue.Drain();
            return flag;
        });
    }

    MainThreadQueue queue;
    TimerService timers{queue};
};

TEST_F(TimerServiceTest, HandlerRunsOnTheDrainingThreadOnlyWhenTheQueueIsDrained) {
    bool ran = false;
    std::thread::id ranOn;
    timers.Start(0ms, [&] {
        ran = true;
        ranOn = std::this_thread::get_id();
    });
    ASSERT_TRUE(WaitUntil([&] { return queue.Pending() == 1; }));
    EXPECT_FALSE(ran);

    queue.Drain();
    EXPECT_TRUE(ran);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(TimerServiceTest, CancelledTimerNeverRuns) {
    bool cancelledRan = false, laterRan = false;
    auto cancelled = timers.Start(0ms, [&] { cancelledRan = true; });
    EXPECT_TRUE(timers.Cancel(cancelled));
    EXPECT_FALSE(timers.Cancel(cancelled));
    // A timer started later fires no earlier, so once it has run the cancelled one would have too.
    timers.Start(0ms, [&] { laterRan = true; });
    ASSERT_TRUE(DrainUntil(laterRan));
    EXPECT_FALSE(cancelledRan);
}

TEST_F(TimerServiceTest, CancelAfterFiringButBeforeTheDrainStopsTheHandler) {
    bool ran = false;
    auto id = timers.Start(0ms, [&] { ran = true; });
    ASSERT_TRUE(WaitUntil([&] { return queue.Pending() == 1; }));
    EXPECT_TRUE(timers.Cancel(id));
    queue.Drain();
    EXPECT_FALSE(ran);
}

TEST_F(TimerServiceTest, CancelAfterTheHandlerRanOrOfAnUnknownIdReportsFalse) {
    bool ran = false;
    auto id = timers.Start(0ms, [&] { ran = true; });
    ASSERT_TRUE(DrainUntil(ran));
    EXPECT_FALSE(timers.Cancel(id));
    EXPECT_FALSE(timers.Cancel(id + 100));
    EXPECT_NE(id, 0u);
}

TEST(TimerService, DestructionDropsTimersThatHaveNotFired) {
    MainThreadQueue queue;
    {
        TimerService timers(queue);
        timers.Start(std::chrono::hours(1), [] {});
    }
    EXPECT_EQ(queue.Pending(), 0u);
}

} // namespace
