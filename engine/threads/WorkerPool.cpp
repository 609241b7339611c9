// Worker pool admission and execution. Admission counts queued plus running jobs against the limit;
// threads are started on demand up to the limit, so every admitted job has a thread to run on.
#include "engine/threads/WorkerPool.h"

#include "engine/log/Log.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace engine {

struct JobHandle::State {
    std::atomic<bool> finished{false};
    std::exception_ptr exception;
    std::string error;
    std::mutex mutex;
    std::condition_variable done;
};

bool JobHandle::IsFinished() const {
    return !m_state || m_state->finished.load(std::memory_order_acquire);
}

void JobHandle::Wait() const {
    if (!m_state)
        return;
    std::unique_lock lock(m_state->mutex);
    m_state->done.wait(lock, [this] { return m_state->finished.load(std::memory_order_acquire); });
}

bool JobHandle::Failed() const {
    return IsFinished() && m_state && m_state->exception != nullptr;
}

std::string JobHandle::Error() const {
    return Failed() ? m_state->error : std::string();
}

std::exception_ptr JobHandle::Exception() const {
    return Failed() ? m_state->exception : nullptr;
}

WorkerPool::WorkerPool(int limit) : m_limit(std::max(1, limit)) {}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (auto& thread : m_threads)
        thread.join();
}

JobHandle WorkerPool::Submit(std::function<void()> job) {
    auto state = std::make_shared<JobHandle::State>();
    std::unique_lock lock(m_mutex);
    if (m_active >= m_limit) {
        ++m_waiting;
        while (m_active >= m_limit) {
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            lock.lock();
        }
        --m_waiting;
    }
    ++m_active;
    m_queue.push_back({std::move(job), state});
    if (static_cast<int>(m_threads.size()) < m_active)
        m_threads.emplace_back([this] { Run(); });
    lock.unlock();
    m_wake.notify_one();
    return JobHandle(state);
}

int WorkerPool::Active() const {
    std::lock_guard lock(m_mutex);
    return m_active;
}

int WorkerPool::Waiting() const {
    std::lock_guard lock(m_mutex);
    return m_waiting;
}

void WorkerPool::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty())
            return; // stopping, and every admitted job has been taken
        Item item = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();

        JobHandle::State& state = *item.state;
        try {
            if (item.job)
                item.job();
        } catch (const std::exception& e) {
            state.exception = std::current_exception();
            state.error = e.what();
        } catch (...) {
            state.exception = std::current_exception();
            state.error = "unknown exception";
        }
        if (state.exception)
            Log::Error("WorkerPool: job failed: " + state.error);
        item.job = nullptr; // release what the job captured before it reads as finished

        // Free the slot first, so that a caller who saw the job finish can submit without waiting.
        lock.lock();
        --m_active;
        lock.unlock();
        {
            std::lock_guard stateLock(state.mutex);
            state.finished.store(true, std::memory_order_release);
        }
        state.done.notify_all();
        lock.lock();
    }
}

} // namespace engine
