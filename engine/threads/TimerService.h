// One-shot timers due on a clock. When a timer's delay has passed, its handler is handed to the
// MainThreadQueue given at construction, so it runs on the main loop when the queue is drained.
// Under a clock that runs by itself a timer thread waits for the deadlines; under a clock that only
// moves when told (the tests' manual clock) there is no thread and PostDue(), called by the main
// loop each frame, hands over what is due. Owns the thread (stopped by the destructor) and the
// pending timers. Start and Cancel may be called from any thread; the queue must outlive the service.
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

    // Seconds on the clock the deadlines are measured on; monotonic.
    using Now = std::function<double()>;

    // Timers on the steady system clock, with the timer thread.
    explicit TimerService(MainThreadQueue& queue);
    // Timers on the given clock: with the timer thread when the clock runs by itself, else polled.
    TimerService(MainThreadQueue& queue, Now now, bool clockRunsByItself);
    // Stops the timer thread; timers that have not fired are dropped.
    ~TimerService();
    TimerService(const TimerService&) = delete;
    TimerService& operator=(const TimerService&) = delete;

    // Starts a one-shot timer; ids are never 0 and never reused.
    TimerId Start(std::chrono::milliseconds delay, std::function<void()> handler);

    // Stops a timer whose handler has not run yet, including one that has fired and waits in the
    // queue: its handler then never runs. False when the handler already ran, or the id is unknown.
    bool Cancel(TimerId id);

    // Hands every timer that is due on the clock to the queue (the polled mode; harmless with the
    // thread). Main thread.
    void PostDue();

private:
    struct Timer;
    void Run();
    // Posts the first pending timer when it is due; false when none is. Caller holds m_mutex.
    bool PostFirstIfDue();

    MainThreadQueue& m_queue;
    Now m_now;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    // Pending timers by deadline (seconds on the clock); equal deadlines fire in start order.
    std::multimap<double, std::shared_ptr<Timer>> m_pending;
    // Timers by id; an entry expires once its timer has run or been dropped (pruned by Start).
    std::map<TimerId, std::weak_ptr<Timer>> m_timers;
    TimerId m_nextId = 1;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace engine
