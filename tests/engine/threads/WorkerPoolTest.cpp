// Worker pool: the concurrency limit and blocking admission, captured job exceptions, and shutdown
// that waits for every admitted job.
#include "engine/threads/WorkerPool.h"

#include "tests/engine/threads/WaitUntil.h"
#include "tests/support/EngineTest.h"

#include <atomic>
#include <gtest/gtest.h>
#include <semaphore>
#include <stdexcept>
#include <thread>
#include <vector>

using engine::JobHandle;
using engine::WorkerPool;
using shelltest::WaitUntil;

namespace {

// Jobs are held at a gate so that the pool's state can be examined while it is full, and are then
// let go in a controlled number. Submit hands back a JobHandle, through which a test waits for the
// job and reads its outcome. Atomics count the jobs that started, run or finished, and WaitUntil
// turns those counts into points where it is known what the workers are doing. Variables captured
// by the jobs are declared before the pool, so they outlive it.
class WorkerPoolLimit : public ::testing::TestWithParam<int> {};

TEST_P(WorkerPoolLimit, SubmitBeyondTheLimitBlocksUntilAJobFinishes) {
    const int limit = GetParam();
    WorkerPool pool(limit);
    // With no permits at first, each job parks in acquire and keeps its slot until the test
    // releases one.
    std::counting_semaphore<64> permits(0);
    std::atomic<int> started{0}, running{0}, mostRunning{0};
    auto job = [&] {
        int now = ++running;
        int most = mostRunning.load();
        // Raises the recorded peak to now. A failed exchange reloads most, so the loop ends once
        // another job has stored a peak at least as high.
        while (now > most && !mostRunning.compare_exchange_weak(most, now)) {
        }
        // Counted after the peak is stored, so when started reaches the limit every one of those
        // jobs has recorded its peak.
        ++started;
        permits.acquire();
        --running;
    };

    std::vector<JobHandle> handles;
    for (int i = 0; i < limit; ++i)
        handles.push_back(pool.Submit(job));
    ASSERT_TRUE(WaitUntil([&] { return started == limit; }));

    std::atomic<bool> admitted{false};
    // Written by the submitter thread, so it may be read only after that thread is joined.
    JobHandle extra;
    std::thread submitter([&] {
        extra = pool.Submit(job);
        admitted = true;
    });
    // On a failed assertion, unblock every job and the submitter before the pool goes away.
    struct Cleanup {
        std::counting_semaphore<64>& permits;
        std::thread& submitter;
        int count;
        // A failed ASSERT returns early with the submitter still joinable, and destroying a
        // joinable std::thread ends the program. This object is declared last and so is destroyed
        // first, while the semaphore, thread and pool still exist. After a normal run the
        // submitter has been joined and nothing happens here.
        ~Cleanup() {
            if (submitter.joinable()) {
                permits.release(count);
                submitter.join();
            }
        }
    } cleanup{permits, submitter, limit + 1};
    // Once the pool reports a waiter, the submitter is known to be inside Submit, which gives the
    // check of admitted its meaning.
    ASSERT_TRUE(WaitUntil([&] { return pool.Waiting() == 1; }));
    EXPECT_FALSE(admitted);
    EXPECT_EQ(started, limit);
    EXPECT_EQ(pool.Active(), limit);

    permits.release(); // one running job ends, which frees the slot for the blocked submitter
    submitter.join();
    EXPECT_TRUE(admitted);
    EXPECT_EQ(pool.Waiting(), 0);

    // One of the limit + 1 jobs has already received its permit, so exactly limit jobs still need
    // one.
    permits.release(limit);
    for (auto& handle : handles)
        handle.Wait();
    extra.Wait();
    EXPECT_EQ(started, limit + 1);
    // One more job than the limit has run, yet the peak never went above the limit.
    EXPECT_EQ(mostRunning, limit);
    for (auto& handle : handles)
        EXPECT_TRUE(handle.IsFinished() && !handle.Failed());
}

INSTANTIATE_TEST_SUITE_P(Limits, WorkerPoolLimit, ::testing::Values(1, WorkerPool::DefaultLimit));

TEST(WorkerPool, DefaultLimitIsEight) {
    EXPECT_EQ(WorkerPool().Limit(), 8);
}

TEST(WorkerPool, JobExceptionsAreCapturedAndThePoolKeepsWorking) {
    shelltest::LogCapture log;
    WorkerPool pool(1); // one thread: it must survive the throwing jobs
    JobHandle failing = pool.Submit([] { throw std::runtime_error("disk full"); });
    JobHandle odd = pool.Submit([] { throw 42; });
    std::atomic<bool> ran{false};
    JobHandle fine = pool.Submit([&] { ran = true; });
    // Wait returns normally for a failed job too; the failure is read from the handle afterwards.
    failing.Wait();
    odd.Wait();
    fine.Wait();

    EXPECT_TRUE(failing.Failed());
    EXPECT_EQ(failing.Error(), "disk full");
    // The stored exception keeps its type, not just its text.
    EXPECT_THROW(std::rethrow_exception(failing.Exception()), std::runtime_error);
    EXPECT_TRUE(odd.Failed());
    EXPECT_EQ(odd.Error(), "unknown exception");
    EXPECT_TRUE(ran);
    EXPECT_FALSE(fine.Failed());
    EXPECT_EQ(fine.Exception(), nullptr);
    EXPECT_EQ(log.Count(engine::LogType::Error, "disk full"), 1);
}

TEST(WorkerPool, DestructionWaitsForEveryAdmittedJob) {
    constexpr int kJobs = 4;
    std::atomic<bool> release{false};
    std::atomic<int> started{0}, finished{0};
    std::vector<JobHandle> handles;
    std::thread opener;
    {
        // All four jobs must run at once, or started would never reach kJobs. The inner scope
        // makes the destructor run before the checks below.
        WorkerPool pool(kJobs);
        for (int i = 0; i < kJobs; ++i) {
            handles.push_back(pool.Submit([&] {
                ++started;
                while (!release)
                    std::this_thread::yield();
                ++finished;
            }));
        }
        // Opens the gate only once every job runs, so the pool's destructor meets running jobs.
        opener = std::thread([&] {
            // The result is ignored on purpose: even after a timeout the gate opens, so the pool's
            // destructor cannot hang on spinning jobs.
            WaitUntil([&] { return started == kJobs; });
            release = true;
        });
    }
    EXPECT_EQ(finished, kJobs);
    // The handles remain usable after their pool is gone.
    for (auto& handle : handles)
        EXPECT_TRUE(handle.IsFinished());
    opener.join();
}

} // namespace
