// BundleLoadQueue: a FIFO drained by one frame-phase handler.
#include "engine/bundle/BundleLoadQueue.h"

#include "engine/bundle/AssetBundleRequest.h"

namespace engine {

// Runs queued bundle operations from a frame-phase handler registered for the queue's lifetime:
// Enqueue stamps each with the current frame, and RunNext takes the front one in a later frame.
BundleLoadQueue::BundleLoadQueue(World& world)
    : m_world(world), m_handler(world.AddPhaseHandler(FramePhase::NativeMessages, PhaseOrder::BundleLoads,
                                                      [this] { RunNext(); })) {}

BundleLoadQueue::~BundleLoadQueue() {
    m_world.RemovePhaseHandler(m_handler);
}

void BundleLoadQueue::Enqueue(std::shared_ptr<AssetBundleOperation> operation) {
    m_pending.push_back({std::move(operation), m_world.TimeData().frameCount});
}

void BundleLoadQueue::RunNext() {
    if (m_pending.empty() || m_pending.front().queuedInFrame >= m_world.TimeData().frameCount)
        return;
    // Taken out and popped before it runs, so an operation that enqueues another finds the queue
    // already up to date.
    std::shared_ptr<AssetBundleOperation> operation = std::move(m_pending.front().operation);
    m_pending.pop_front();
    operation->Execute();
    operation->Complete();
}

} // namespace engine
