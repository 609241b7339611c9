// A thread-safe FIFO of work for the main loop: any thread posts, the main loop drains once per frame.
// Owns the queued work items until they run. Post from any thread; Drain on the main thread only.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace engine {

class MainThreadQueue {
public:
    // Queues work to run on the next Drain. Safe from any thread, including from inside a work item.
    void Post(std::function<void()> work);

    // Runs, in posting order, the work queued before this call; work posted meanwhile waits for the
    // next Drain, so one frame's drain is bounded. An exception escaping an item is logged as an
    // exception and the remaining items still run. Returns the number of items run.
    std::size_t Drain();

    // Items waiting for the next Drain.
    std::size_t Pending() const;

private:
    mutable std::mutex m_mutex;
    std::deque<std::function<void()>> m_items;
};

} // namespace engine
