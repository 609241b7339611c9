// The world's queue of asynchronous bundle work: operations run in request order, one per frame in
// the NativeMessages phase (where completions of background work land), never in the frame that
// queued them. Owns the pending operations; main thread.
#pragma once

#include "engine/core/World.h"

#include <cstdint>
#include <deque>
#include <memory>

namespace engine {

class AssetBundleOperation;

class BundleLoadQueue : public WorldService {
public:
    explicit BundleLoadQueue(World& world);
    ~BundleLoadQueue() override;

    void Enqueue(std::shared_ptr<AssetBundleOperation> operation);
    size_t Pending() const { return m_pending.size(); }

private:
    void RunNext();

    struct Queued {
        std::shared_ptr<AssetBundleOperation> operation;
        int64_t queuedInFrame;
    };
    World& m_world;
    std::deque<Queued> m_pending;
    int m_handler;
};

} // namespace engine
