// The background worker pool: runs at most a fixed number of jobs at once (8 by default); a submitter
// that finds every slot taken blocks, re-checking every millisecond, until one frees. Owns its threads
// and joins them on destruction, so no job outlives the pool. Submit from any thread except a job of
// the same pool; JobHandle may be polled from any thread (the main loop polls it once per frame).
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class WorkerPool;

// The caller's view of one submitted job. Copies share the job. An empty handle reads as finished.
class JobHandle {
public:
    JobHandle() = default;

    bool IsFinished() const;
    // Blocks until the job has finished (tests, shutdown paths); the main loop polls IsFinished instead.
    void Wait() const;
    // After IsFinished: whether the job threw, the exception's text and the exception itself.
    bool Failed() const;
    std::string Error() const;
    std::exception_ptr Exception() const;

private:
    friend class WorkerPool;
    struct State;
    explicit JobHandle(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    std::shared_ptr<State> m_state;
};

class WorkerPool {
public:
    static constexpr int DefaultLimit = 8;

    explicit WorkerPool(int limit = DefaultLimit);
    // Lets every admitted job run to its end, then joins the threads.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Admits the job as soon as fewer than Limit() jobs are running; blocks the caller until then.
    // An exception the job throws is captured in its handle (and logged as an error), never rethrown.
    JobHandle Submit(std::function<void()> job);

    int Limit() const { return m_limit; }
    // Jobs admitted and not yet finished.
    int Active() const;
    // Submitters currently blocked waiting for a free slot.
    int Waiting() const;

private:
    struct Item {
        std::function<void()> job;
        std::shared_ptr<JobHandle::State> state;
    };
    void Run();

    const int m_limit;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Item> m_queue;
    std::vector<std::thread> m_threads;
    int m_active = 0;
    int m_waiting = 0;
    bool m_stopping = false;
};

} // namespace engine
