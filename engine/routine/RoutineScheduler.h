// The routine scheduler of a world: owns every started routine (C++ coroutines and step callbacks),
// resumes each when its wait ends (Routines, FixedWaits and EndOfFrame phases), and stops a
// component's routines when its object is deactivated or the component is destroyed. A WorldService;
// main thread only.
//
// Timing. A routine runs synchronously from StartRoutine up to its first suspension. Frame and time
// waits resume in the Routines phase (after Update, before tweens and LateUpdate), never in the frame
// they were yielded in; end-of-frame waits in the EndOfFrame phase; fixed-step waits in the FixedWaits
// phase of the next fixed step. A routine waiting for another resumes as soon as the scheduler has
// control again after the other ended: at once when it ended inside a routine, in the next Routines
// phase when it was stopped from other code (an Update, say).
//
// Stopping. A stop takes effect at once: a suspended routine's frames are destroyed immediately (they
// are never resumed again); a routine that is running (it made the stop call, or it started the
// routine that did) is only marked, its awaiter at the next suspension point registers nothing, and
// the scheduler destroys its frames as soon as control returns to it; inside a routine, `co_await` the
// stop call so that no line after it runs (see StopResult). Every frame is destroyed exactly once.
// Disabling the owner component does not stop its routines; deactivating its object does. An
// exception escaping a routine is logged as an exception and ends that routine only.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/routine/Routine.h"

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;

// A routine without C++ coroutines (the script host drives its coroutines this way): the step runs
// once at start and again each time the wait it returned ends; returning nothing ends the routine.
using RoutineStep = std::function<std::optional<Wait>()>;

enum class StopScope {
    Routine,     // just that routine (with what it runs inline)
    WithAwaited, // and the routine it is waiting for, and so on down to the innermost one
};

namespace detail {
struct RoutineRecord {
    uint64_t id = 0;
    RoutineScheduler* scheduler = nullptr;
    Component* owner = nullptr;
    HandleBase ownerHandle;
    Routine routine;                     // coroutine routines: the outermost frame
    RoutineStep step;                    // step routines
    std::coroutine_handle<> resumePoint; // the innermost suspended frame
    Wait wait;
    bool waiting = false;
    double deadline = 0;   // Seconds, SecondsRealtime
    int64_t yieldedAt = 0; // frame count (Routines-phase waits) or pass number (fixed, end of frame)
    bool running = false;  // between the scheduler's resume and the return of control to it
    bool stopped = false;
    std::vector<uint64_t> waiters; // routines waiting for this one
};
} // namespace detail

class RoutineScheduler final : public WorldService {
public:
    explicit RoutineScheduler(World& world);
    ~RoutineScheduler() override;

    // Starting needs a live owner whose object is active (otherwise an error is logged, the routine is
    // dropped unrun and the handle reads not running).
    RoutineHandle Start(Component& owner, Routine routine);
    RoutineHandle Start(Component& owner, RoutineStep step);
    StopResult Stop(RoutineHandle routine, StopScope scope = StopScope::Routine);
    StopResult StopAll(const Component& owner);

    bool IsRunning(uint64_t id) const { return Find(id) != nullptr; }
    // The routine whose code is executing right now (empty outside routines).
    RoutineHandle Current() const;
    // Routines started and not yet ended.
    size_t Count() const { return m_records.size(); }

    // Used by the awaiters: whether the wait is already over (a Condition is asked here once), and
    // registering a suspended frame.
    bool IsOver(const detail::RoutineRecord& record, const Wait& wait);
    void Suspend(detail::RoutineRecord& record, std::coroutine_handle<> frame, Wait wait);

private:
    RoutineHandle Adopt(std::unique_ptr<detail::RoutineRecord> record);
    detail::RoutineRecord* Find(uint64_t id) const;
    void Resume(detail::RoutineRecord& record);
    void RunSteps(detail::RoutineRecord& record);
    bool Poll(detail::RoutineRecord& record);
    void StopOne(uint64_t id, StopResult& result);
    void End(uint64_t id);
    void LogException(const detail::RoutineRecord& record, std::exception_ptr exception) const;
    void RunRoutinesPhase();
    void RunPass(WaitKind kind, int64_t& pass);
    void ResumeReadyWaiters();
    std::vector<uint64_t> Snapshot();

    World& m_world;
    std::unordered_map<uint64_t, std::unique_ptr<detail::RoutineRecord>> m_records;
    std::vector<uint64_t> m_order; // start order (ids of ended routines are dropped lazily)
    std::vector<uint64_t> m_ready; // waiters whose routine ended
    std::vector<uint64_t> m_running;
    int64_t m_fixedPass = 0, m_endOfFramePass = 0;
    bool m_resumingWaiters = false;
    std::vector<int> m_phaseHandlers;
    int m_deactivatedListener = 0, m_destroyedListener = 0;
};

// Shorthands over the current world's scheduler, as game code writes them.
RoutineHandle StartRoutine(Component& owner, Routine routine);
RoutineHandle StartRoutine(Component& owner, RoutineStep step);
StopResult StopRoutine(RoutineHandle routine, StopScope scope = StopScope::Routine);
StopResult StopAllRoutines(const Component& owner);
RoutineHandle CurrentRoutine();

} // namespace engine
