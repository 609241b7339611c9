// The tween manager: the per-frame advance, kills and the live-tween table.
#include "engine/tween/TweenManager.h"

#include "engine/tween/SequenceCore.h"
#include "engine/tween/TweenCore.h"

#include <algorithm>

namespace engine {

namespace {
// Process-wide, so that a handle from an earlier world never names a tween of a later one.
uint64_t g_lastTweenId = 0;
} // namespace

TweenManager::TweenManager(World& world) : m_world(world) {
    m_phaseHandler = world.AddPhaseHandler(FramePhase::Tweens, PhaseOrder::Tweens, [this] { Update(); });
}

TweenManager::~TweenManager() {
    m_world.RemovePhaseHandler(m_phaseHandler);
    // The map holds raw pointers to tweens that m_tweens owns, so it is emptied before they are
    // destroyed.
    m_live.clear();
    m_tweens.clear(); // no callbacks run at teardown
}

TweenManager& TweenManager::Get() {
    return World::Current().Service<TweenManager>();
}

TweenManager* TweenManager::Find() {
    World* world = World::CurrentOrNull();
    return world ? world->FindService<TweenManager>() : nullptr;
}

Tween TweenManager::Add(std::unique_ptr<detail::TweenCore> tween) {
    // Ids start at 1, which leaves 0 for the empty handle and for entries that no handle names.
    tween->id = ++g_lastTweenId;
    tween->createdFrame = m_world.TimeData().frameCount;
    m_live[tween->id] = tween.get();
    uint64_t id = tween->id;
    m_tweens.push_back(std::move(tween));
    return Tween(id);
}

detail::TweenCore* TweenManager::Find(uint64_t id) const {
    auto it = m_live.find(id);
    return it == m_live.end() ? nullptr : it->second;
}

// Moving the pointer out leaves a null slot instead of shrinking the vector, so a loop walking
// m_tweens by index stays valid; the sweep at the end of Update removes the slot. The m_live entry
// stays, so handles still find the tween.
std::unique_ptr<detail::TweenCore> TweenManager::Detach(detail::TweenCore& tween) {
    for (auto& slot : m_tweens)
        if (slot.get() == &tween)
            return std::move(slot);
    return nullptr;
}

void TweenManager::Update() {
    const TimeState& time = m_world.TimeData();
    const size_t count = m_tweens.size(); // tweens created meanwhile first move next frame
    for (size_t i = 0; i < count; ++i) {
        // Callbacks may add tweens and make the vector reallocate, so the loop goes by index and
        // keeps the address of the tween itself, which a reallocation does not move.
        detail::TweenCore* tween = m_tweens[i].get();
        if (!tween || tween->killed)
            continue;
        if (tween->Lost()) {
            KillSilently(*tween);
            continue;
        }
        if (!tween->playing || tween->completed || tween->createdFrame == time.frameCount)
            continue;
        tween->GoTo(tween->position + (tween->ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime),
                    false);
        // The step may have run callbacks that killed this tween, or its getter or setter may have
        // thrown, so both states are checked again before the kill on completion.
        if (tween->killed)
            continue;
        if (tween->Lost())
            KillSilently(*tween);
        else if (tween->completed && tween->autoKill)
            Kill(*tween, false);
    }
    std::erase_if(m_tweens, [](const auto& t) { return !t || t->killed; });
}

// The tween is marked killed and forgotten before OnKill runs, so a Kill from inside that callback
// returns at once and OnKill cannot fire twice.
void TweenManager::Kill(detail::TweenCore& tween, bool complete) {
    if (tween.killed)
        return;
    if (tween.Lost()) {
        KillSilently(tween);
        return;
    }
    if (complete && !tween.completed)
        tween.GoToEnd();
    if (tween.killed) // its OnComplete killed it
        return;
    tween.killed = true;
    tween.playing = false;
    Forget(tween);
    tween.Fire(tween.onKill, "OnKill");
}

void TweenManager::KillSilently(detail::TweenCore& tween) {
    tween.killed = true;
    tween.playing = false;
    Forget(tween);
}

// Nested tweens have their own entries in m_live, so they are dropped with their sequence,
// recursively for sequences inside sequences. Callback entries have id 0, which Add never hands
// out, so erasing it changes nothing.
void TweenManager::Forget(const detail::TweenCore& tween) {
    m_live.erase(tween.id);
    if (tween.IsSequence())
        for (const auto& entry : static_cast<const detail::SequenceCore&>(tween).Entries())
            Forget(*entry.tween);
}

int TweenManager::KillTarget(const void* key, bool complete) {
    // Tweens without a target have a null key, so a null argument would otherwise match all of
    // them.
    if (!key)
        return 0;
    int killed = 0;
    const size_t count = m_tweens.size(); // tweens that callbacks start meanwhile stay
    for (size_t i = 0; i < count; ++i) {
        detail::TweenCore* tween = m_tweens[i].get();
        if (tween && !tween->killed && tween->targetKey == key) {
            Kill(*tween, complete);
            ++killed;
        }
    }
    return killed;
}

int TweenManager::KillAll(bool complete) {
    int killed = 0;
    const size_t count = m_tweens.size(); // tweens that callbacks start meanwhile stay
    for (size_t i = 0; i < count; ++i) {
        detail::TweenCore* tween = m_tweens[i].get();
        if (tween && !tween->killed) {
            Kill(*tween, complete);
            ++killed;
        }
    }
    return killed;
}

bool TweenManager::IsTweening(const void* key) const {
    return key && std::any_of(m_tweens.begin(), m_tweens.end(), [key](const auto& t) {
               // A paused tween, or one kept after completing, reads false here although
               // ActiveCount still counts it.
               return t && !t->killed && t->targetKey == key && t->playing && !t->completed;
           });
}

int TweenManager::ActiveCount() const {
    return static_cast<int>(
        std::count_if(m_tweens.begin(), m_tweens.end(), [](const auto& t) { return t && !t->killed; }));
}

} // namespace engine
