// One-shot timers on a single timer thread. When a timer's delay has passed, the thread hands the
// timer's handler to the MainThreadQueue given at construction, so the handler runs on the main loop
// when the queue is drained. Owns the timer thread (stopped by the destructor) and the pending
// timers. Start and Cancel may be called from any thread; the queue must outlive the service.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace engine {

class MainThreadQueue;

class TimerService {
public:
    using TimerId = std::uint64_t;

    explicit TimerService(MainThreadQueue& queue);
    // Stops the timer thread; timers that have not fired are dropped.
    ~TimerService();
    TimerService(const TimerService&) = delete;
    TimerService& operator=(const TimerService&) = delete;

    // Starts a one-shot timer; ids are never 0 and never reused.
    TimerId Start(std::chrono::milliseconds delay, std::function<void()> handler);

    // Stops a timer whose handler has not run yet, including one that has fired and waits in the
    // queue: its handler then never runs. False when the handler already ran, or the id is unknown.
    bool Cancel(TimerId id);

private:
    struct Timer;
    void Run();

    MainThreadQueue& m_queue;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    // Pending timers by deadline; equal deadlines fire in start order.
    std::multimap<std::chrono::steady_clock::time_point, std::shared_ptr<Timer>> m_pending;
    // Timers by id; an entry expires once its timer has run or been dropped (pruned by Start).
    std::map<TimerId, std::weak_ptr<Timer>> m_timers;
    TimerId m_nextId = 1;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace engine
