// The main-thread queue: items are swapped out under the lock and run outside it, so a work item may
// post more work without deadlocking.
#include "engine/threads/MainThreadQueue.h"

#include "engine/log/Log.h"

#include <exception>
#include <utility>

namespace engine {

void MainThreadQueue::Post(std::function<void()> work) {
    if (!work)
        return;
    std::lock_guard lock(m_mutex);
    m_items.push_back(std::move(work));
}

std::size_t MainThreadQueue::Drain() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(m_mutex);
        batch.swap(m_items);
    }
    for (auto& work : batch) {
        try {
            work();
        } catch (const std::exception& e) {
            Log::Exception(e, "MainThreadQueue");
        } catch (...) {
            Log::Exception("MainThreadQueue: unknown exception");
        }
    }
    return batch.size();
}

std::size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(m_mutex);
    return m_items.size();
}

} // namespace engine
