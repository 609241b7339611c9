// Main-thread queue: FIFO order, work posted while draining waits for the next drain, escaping
// exceptions are logged without stopping the drain, and posts from many threads all arrive.
#include "engine/threads/MainThreadQueue.h"

#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <vector>

using engine::MainThreadQueue;

namespace {

// Closures are posted to a queue and run only inside Drain, on the thread that calls it. Drain
// returns how many items it took, and Pending tells how many still wait. The tests record what ran
// in local variables captured by reference, so the queue has to be drained while those locals are
// alive. Comparing the records with the returned counts shows both the order and the batch in
// which each item ran.
TEST(MainThreadQueue, DrainsInOrderAndLeavesWorkPostedMeanwhileForTheNextDrain) {
    MainThreadQueue queue;
    std::vector<int> order;
    queue.Post([&] { order.push_back(1); });
    // This item posts during the first drain. The new item stays out of that batch, so the drain
    // returns 3, one item is pending, and 4 is recorded by the second drain.
    queue.Post([&] {
        order.push_back(2);
        queue.Post([&] { order.push_back(4); });
    });
    queue.Post([&] { order.push_back(3); });

    EXPECT_EQ(queue.Drain(), 3u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(queue.Pending(), 1u);
    EXPECT_EQ(queue.Drain(), 1u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(queue.Drain(), 0u);
}

TEST(MainThreadQueue, AnEscapingExceptionIsLoggedAndTheRestStillRuns) {
    shelltest::LogCapture log;
    int unhandled = 0;
    // The listener captures a local by reference, so it must be removed before this test returns.
    int listener = engine::Log::AddUnhandledExceptionListener([&](auto&, auto&) { ++unhandled; });
    MainThreadQueue queue;
    std::vector<int> order;
    queue.Post([] { throw std::runtime_error("bad item"); });
    queue.Post([&] { order.push_back(1); });
    // An int is not a std::exception and carries no message, so it is logged as "unknown
    // exception".
    queue.Post([] { throw 7; });
    queue.Post([&] { order.push_back(2); });

    // Items that throw count as drained: two throw and two record a number, which makes 4.
    EXPECT_EQ(queue.Drain(), 4u);
    engine::Log::RemoveUnhandledExceptionListener(listener);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(log.Count(engine::LogType::Exception, "bad item"), 1);
    EXPECT_EQ(log.Count(engine::LogType::Exception, "unknown exception"), 1);
    EXPECT_EQ(unhandled, 2);
}

TEST(MainThreadQueue, PostsFromManyThreadsAllRunOnTheDrainingThreadInEachThreadsOrder) {
    constexpr int kThreads = 4, kPosts = 500;
    MainThreadQueue queue;
    // Each producer has its own list, filled by the posted items rather than by the producer. No
    // lock is needed as long as the items run on the draining thread, which allOnMain checks.
    std::vector<std::vector<int>> received(kThreads);
    bool allOnMain = true;
    const auto mainThread = std::this_thread::get_id();

    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([&, t] {
            // The items copy t and i, since both have changed or gone by the time an item runs.
            for (int i = 0; i < kPosts; ++i)
                queue.Post([&, t, i] {
                    received[t].push_back(i);
                    allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
                });
        });
    }
    std::size_t total = 0;
    // Draining overlaps with posting and goes on until all 4 * 500 = 2000 items have run.
    while (total < static_cast<std::size_t>(kThreads * kPosts)) {
        total += queue.Drain();
        std::this_thread::yield();
    }
    for (auto& producer : producers)
        producer.join();

    EXPECT_EQ(queue.Drain(), 0u);
    EXPECT_TRUE(allOnMain);
    std::vector<int> expected(kPosts);
    for (int i = 0; i < kPosts; ++i)
        expected[i] = i;
    // Only the order within one producer is fixed; items of different producers may interleave
    // freely.
    for (auto& sequence : received)
        EXPECT_EQ(sequence, expected);
}

} // namespace
