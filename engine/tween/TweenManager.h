// The tween manager of a world: owns the top-level tweens, advances them in the Tweens phase, kills
// them (by handle, by target, all), and kills silently those whose target object was destroyed.
// Killed tweens are freed at the end of the next Tweens phase, never while one of their callbacks
// runs. A WorldService; main thread only.
#pragma once

#include "engine/core/World.h"
#include "engine/tween/Tween.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

namespace detail {
class TweenCore;
}

class TweenManager final : public WorldService {
public:
    explicit TweenManager(World& world);
    ~TweenManager() override;

    // The current world's manager (created on first use) / or null if it has none.
    static TweenManager& Get();
    static TweenManager* Find();

    // Takes a new top-level tween; it first moves in the next frame's Tweens phase.
    Tween Add(std::unique_ptr<detail::TweenCore> tween);
    // A live tween (top-level or nested) by id.
    detail::TweenCore* Find(uint64_t id) const;
    // Hands a top-level tween that has not started over to a sequence.
    std::unique_ptr<detail::TweenCore> Detach(detail::TweenCore& tween);

    void Kill(detail::TweenCore& tween, bool complete);
    int KillTarget(const void* key, bool complete);
    int KillAll(bool complete);
    bool IsTweening(const void* key) const;
    int ActiveCount() const;

private:
    void Update();
    void KillSilently(detail::TweenCore& tween);
    void Forget(const detail::TweenCore& tween);

    World& m_world;
    int m_phaseHandler = 0;
    std::vector<std::unique_ptr<detail::TweenCore>> m_tweens; // creation order; null once detached
    std::unordered_map<uint64_t, detail::TweenCore*> m_live;  // by id, nested ones included
};

} // namespace engine
