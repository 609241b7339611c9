// The timer thread (or the main loop's PostDue) posts each due timer to the main-thread queue; the
// thread sleeps on a condition variable until the earliest deadline or a change. A timer's state decides,
// under one atomic step, whether its handler runs or it is cancelled, so the two never both happen.
#include "engine/threads/TimerService.h"

#include "engine/threads/MainThreadQueue.h"

#include <atomic>
#include <utility>

namespace engine {

struct TimerService::Timer {
    enum State { Waiting, Posted, Done };
    TimerId id = 0;
    std::function<void()> handler;
    std::atomic<int> state{Waiting};
};

namespace {

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

TimerService::TimerService(MainThreadQueue& queue) : TimerService(queue, SteadySeconds, true) {}

TimerService::TimerService(MainThreadQueue& queue, Now now, bool clockRunsByItself)
    : m_queue(queue), m_now(std::move(now)) {
    if (clockRunsByItself)
        m_thread = std::thread([this] { Run(); });
}

TimerService::~TimerService() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

TimerService::TimerId TimerService::Start(std::chrono::milliseconds delay, std::function<void()> handler) {
    auto timer = std::make_shared<Timer>();
    timer->handler = std::move(handler);
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_timers, [](const auto& entry) { return entry.second.expired(); });
        timer->id = m_nextId++;
        m_pending.emplace(m_now() + std::chrono::duration<double>(delay).count(), timer);
        m_timers.emplace(timer->id, timer);
    }
    m_wake.notify_all();
    return timer->id;
}

bool TimerService::Cancel(TimerId id) {
    std::shared_ptr<Timer> timer;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_timers.find(id);
        if (it == m_timers.end())
            return false;
        timer = it->second.lock();
        m_timers.erase(it);
        if (!timer)
            return false;
        std::erase_if(m_pending, [&](const auto& entry) { return entry.second == timer; });
    }
    // Waiting or Posted becomes Done here, unless the queued handler has just claimed it.
    int state = timer->state.load();
    while (state != Timer::Done) {
        if (timer->state.compare_exchange_weak(state, Timer::Done)) {
            timer->handler = nullptr;
            return true;
        }
    }
    return false;
}

void TimerService::PostDue() {
    std::lock_guard lock(m_mutex);
    while (PostFirstIfDue()) {
    }
}

void TimerService::Run() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (m_pending.empty()) {
            m_wake.wait(lock);
            continue;
        }
        const double wait = m_pending.begin()->first - m_now();
        if (wait > 0) {
            m_wake.wait_for(lock, std::chrono::duration<double>(wait));
            continue;
        }
        PostFirstIfDue();
    }
}

bool TimerService::PostFirstIfDue() {
    if (m_pending.empty() || m_pending.begin()->first > m_now())
        return false;
    auto first = m_pending.begin();
    std::shared_ptr<Timer> timer = std::move(first->second);
    m_pending.erase(first);
    int waiting = Timer::Waiting;
    if (!timer->state.compare_exchange_strong(waiting, Timer::Posted))
        return true; // cancelled meanwhile: look at the next one
    m_queue.Post([timer] {
        int posted = Timer::Posted;
        if (!timer->state.compare_exchange_strong(posted, Timer::Done))
            return; // cancelled while queued
        auto handler = std::move(timer->handler);
        if (handler)
            handler();
    });
    return true;
}

} // namespace engine
