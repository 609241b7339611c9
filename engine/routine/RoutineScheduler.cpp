// The routine scheduler: starting routines, resuming them in the frame phases, stopping and ending them.
#include "engine/routine/RoutineScheduler.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <string>

namespace engine {

namespace {
// Process-wide, so that a handle from an earlier world never names a routine of a later one.
uint64_t g_lastRoutineId = 0;
} // namespace

// Runs routines, either coroutines or step functions, from the world's frame phases on behalf of
// owner components. Start wraps the body in a record; Adopt files it under a new id and resumes it
// at once, up to its first wait. Suspend stores what it waits for, and a phase handler or the end
// of the awaited routine resumes it. End frees a finished or stopped record and queues its waiters
// in m_ready. Resuming one routine can start or end others, so the phase loops walk a snapshot of
// ids and look each one up again.
RoutineScheduler::RoutineScheduler(World& world) : m_world(world) {
    m_phaseHandlers.push_back(
        world.AddPhaseHandler(FramePhase::Routines, PhaseOrder::Routines, [this] { RunRoutinesPhase(); }));
    m_phaseHandlers.push_back(world.AddPhaseHandler(FramePhase::FixedWaits, PhaseOrder::FixedUpdateWaits,
                                                    [this] { RunPass(WaitKind::FixedUpdate, m_fixedPass); }));
    m_phaseHandlers.push_back(
        world.AddPhaseHandler(FramePhase::EndOfFrame, PhaseOrder::EndOfFrameWaits,
                              [this] { RunPass(WaitKind::EndOfFrame, m_endOfFramePass); }));
    auto stopOwner = [this](Component& owner) { StopAll(owner); };
    m_deactivatedListener = world.ComponentDeactivated().Add(stopOwner);
    m_destroyedListener = world.ComponentDestroyed().Add(stopOwner);
}

RoutineScheduler::~RoutineScheduler() {
    // The handlers and listeners capture this, so they are unhooked before the records go.
    for (int id : m_phaseHandlers)
        m_world.RemovePhaseHandler(id);
    m_world.ComponentDeactivated().Remove(m_deactivatedListener);
    m_world.ComponentDestroyed().Remove(m_destroyedListener);
    // Whatever is left (owners are normally destroyed before the services) ends unresumed.
    while (!m_records.empty())
        End(m_records.begin()->first);
}

// ---- starting ---------------------------------------------------------------------------------

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine.Valid())
        return {};
    auto record = std::make_unique<detail::RoutineRecord>();
    record->owner = &owner;
    // The handle is read before the move below, which leaves routine empty. The promise needs its
    // record before the first resume, because each co_await in the body passes it on to an
    // awaiter. The record lives on the heap, so this pointer stays valid when the unique_ptr moves
    // into the table.
    record->resumePoint = routine.m_handle;
    routine.m_handle.promise().record = record.get();
    record->routine = std::move(routine);
    return Adopt(std::move(record));
}

RoutineHandle RoutineScheduler::Start(Component& owner, RoutineStep step) {
    if (!step)
        return {};
    auto record = std::make_unique<detail::RoutineRecord>();
    record->owner = &owner;
    record->step = std::move(step);
    return Adopt(std::move(record));
}

RoutineHandle RoutineScheduler::Adopt(std::unique_ptr<detail::RoutineRecord> record) {
    Component& owner = *record->owner;
    if (!owner.gameObject().ActiveInHierarchy()) {
        Log::Error("Routine couldn't be started because the game object '" + owner.gameObject().Name() +
                   "' is inactive.");
        return {}; // the record, and the unstarted frame with it, is dropped here
    }
    // Incremented before use, so the first id is 1 and 0 stays free to mean no routine.
    record->id = ++g_lastRoutineId;
    record->scheduler = this;
    record->ownerHandle.Assign(&owner);
    detail::RoutineRecord& started = *record;
    // Copied because Resume may run the body to its end and free the record; started must not be
    // touched after that call. The returned handle then simply reads as not running.
    uint64_t id = started.id;
    // Filed before the first resume, so that the body can already find, stop or wait for routines
    // by id, its own included.
    m_records.emplace(id, std::move(record));
    m_order.push_back(id);
    Resume(started);
    return RoutineHandle(id);
}

// ---- running ----------------------------------------------------------------------------------

detail::RoutineRecord* RoutineScheduler::Find(uint64_t id) const {
    auto it = m_records.find(id);
    return it == m_records.end() ? nullptr : it->second.get();
}

// The innermost routine when resumes are nested: if routine 3 starts routine 4, this gives 4
// inside the new body and 3 again once that start returns. Poll pushes its id too, so a wait
// condition also sees its own routine here.
RoutineHandle RoutineScheduler::Current() const {
    return m_running.empty() ? RoutineHandle() : RoutineHandle(m_running.back());
}

// Runs the routine until it next waits or ends, then cleans up after it. The record outlives the
// body, even if the body stops itself, because StopOne leaves running records for this method to
// end.
void RoutineScheduler::Resume(detail::RoutineRecord& record) {
    const uint64_t id = record.id;
    // Cleared up front: a step routine whose flag is still false afterwards did not suspend again,
    // which is how its end is recognised below.
    record.waiting = false;
    record.running = true;
    m_running.push_back(id);
    if (record.step)
        RunSteps(record);
    else
        record.resumePoint.resume(); // exceptions are kept by the promise, never thrown here
    m_running.pop_back();
    record.running = false;

    // A coroutine is judged by its outermost frame, since resumePoint may belong to a nested one.
    // An exception from a nested routine is rethrown into its caller, so only what escapes the
    // outermost frame is logged.
    bool finished = record.step ? !record.waiting : record.routine.m_handle.done();
    if (!record.step && finished && record.routine.m_handle.promise().exception)
        LogException(record, record.routine.m_handle.promise().exception);
    if (finished || record.stopped)
        End(id);
    // Waiters wake only after the outermost resume, so none of them runs in the middle of another
    // routine's body.
    if (m_running.empty())
        ResumeReadyWaiters();
}

// Calls the step again without a pause while the waits it returns are already over, and returns
// once one must suspend, the step gives nullopt or the routine is stopped. An exception is logged
// and leaves waiting false, so Resume ends the routine.
void RoutineScheduler::RunSteps(detail::RoutineRecord& record) {
    try {
        while (!record.stopped) {
            std::optional<Wait> next = record.step();
            if (!next || record.stopped)
                return;
            if (!IsOver(record, *next)) {
                // The condition tested by IsOver may itself have stopped this routine, hence the
                // second check.
                if (!record.stopped)
                    Suspend(record, {}, std::move(*next));
                return;
            }
        }
    } catch (...) {
        LogException(record, std::current_exception());
    }
}

// Decides whether a wait can be skipped without suspending. Conditions and awaited routines are
// tested right away; the time, frame and pass waits always suspend, even for zero seconds.
bool RoutineScheduler::IsOver(const detail::RoutineRecord& record, const Wait& wait) {
    switch (wait.kind) {
    case WaitKind::Condition:
        return !wait.keepWaiting || !wait.keepWaiting();
    case WaitKind::Routine:
        if (wait.routine == record.id) {
            Log::Error("A routine can't wait for itself; it goes on at once.");
            return true;
        }
        return !IsRunning(wait.routine);
    default:
        return false;
    }
}

void RoutineScheduler::Suspend(detail::RoutineRecord& record, std::coroutine_handle<> frame, Wait wait) {
    const TimeState& time = m_world.TimeData();
    // For a coroutine this is the innermost suspended frame, so the next resume continues inside a
    // nested routine. A step routine passes an empty handle.
    if (frame)
        record.resumePoint = frame;
    record.waiting = true;
    record.yieldedAt = time.frameCount;
    switch (wait.kind) {
    case WaitKind::Seconds:
        // Both timed waits share the deadline field, each on its own clock, so it may only be
        // compared with the clock that the wait kind selects.
        record.deadline = time.time + wait.seconds;
        break;
    case WaitKind::SecondsRealtime:
        record.deadline = m_world.GetClock().Now() + wait.seconds;
        break;
    case WaitKind::FixedUpdate:
        // Replaces the frame number with the pass counter, which RunPass compares against. Several
        // passes may then run in one frame and still be told apart.
        record.yieldedAt = m_fixedPass;
        break;
    case WaitKind::EndOfFrame:
        record.yieldedAt = m_endOfFramePass;
        break;
    case WaitKind::Routine:
        if (detail::RoutineRecord* target = Find(wait.routine))
            target->waiters.push_back(record.id);
        break;
    default:
        break;
    }
    record.wait = std::move(wait);
}

bool RoutineScheduler::Poll(detail::RoutineRecord& record) {
    // Marked running while its condition runs, so that a stop from inside only marks it.
    const uint64_t id = record.id;
    record.running = true;
    m_running.push_back(id);
    bool over = false, failed = false;
    try {
        // Cannot be empty here: IsOver treats a condition without a function as over, so such a
        // wait is never stored.
        over = !record.wait.keepWaiting();
    } catch (...) {
        LogException(record, std::current_exception());
        failed = true;
    }
    m_running.pop_back();
    record.running = false;
    if (failed || record.stopped) {
        End(id);
        return false;
    }
    return over;
}

// Returns the live ids in start order as a copy, because resuming may append to m_order. End
// leaves its id behind there, and this is where it is dropped: with 1, 2, 3 started and 2 ended,
// the result is 1, 3.
std::vector<uint64_t> RoutineScheduler::Snapshot() {
    std::erase_if(m_order, [this](uint64_t id) { return !m_records.contains(id); });
    return m_order;
}

void RoutineScheduler::RunRoutinesPhase() {
    // Picks up waiters of routines that ended outside a resume, for example through a stop call
    // from ordinary code.
    ResumeReadyWaiters();
    const TimeState& time = m_world.TimeData();
    for (uint64_t id : Snapshot()) {
        detail::RoutineRecord* record = Find(id);
        // A wait yielded in frame 10 is first looked at in frame 11, so a routine advances at most
        // one such wait per frame here, even when its deadline has already passed.
        if (!record || !record->waiting || record->running || record->yieldedAt >= time.frameCount)
            continue;
        bool due = false;
        switch (record->wait.kind) {
        case WaitKind::NextFrame:
            due = true;
            break;
        case WaitKind::Seconds:
            due = time.time >= record->deadline;
            break;
        case WaitKind::SecondsRealtime:
            due = m_world.GetClock().Now() >= record->deadline;
            break;
        case WaitKind::Condition:
            due = Poll(*record); // a record that failed or was stopped is gone when this is false
            break;
        default:
            break;
        }
        if (due)
            Resume(*record);
    }
}

// The counter is raised first, and Suspend reads the same counter. A wait stored before pass 5
// holds 4 and resumes in it; one yielded during pass 5 holds 5 and is left for pass 6.
void RoutineScheduler::RunPass(WaitKind kind, int64_t& pass) {
    const int64_t current = ++pass; // waits yielded during this pass belong to the next one
    for (uint64_t id : Snapshot()) {
        detail::RoutineRecord* record = Find(id);
        if (record && record->waiting && !record->running && record->wait.kind == kind &&
            record->yieldedAt < current)
            Resume(*record);
    }
}

void RoutineScheduler::ResumeReadyWaiters() {
    // A Resume below calls back into this method. Returning here keeps that from recursing; what
    // it queued is taken by the next round of the outer loop, so a chain of routines waiting for
    // one another unwinds in a single call.
    if (m_resumingWaiters)
        return;
    m_resumingWaiters = true;
    while (!m_ready.empty()) {
        std::vector<uint64_t> ready;
        ready.swap(m_ready);
        for (uint64_t id : ready) {
            // The queued id may be stale by now, so the record must still exist and still wait for
            // a routine that is no longer running.
            detail::RoutineRecord* record = Find(id);
            if (record && record->waiting && !record->running && record->wait.kind == WaitKind::Routine &&
                !IsRunning(record->wait.routine))
                Resume(*record);
        }
    }
    m_resumingWaiters = false;
}

// ---- stopping and ending ----------------------------------------------------------------------

StopResult RoutineScheduler::Stop(RoutineHandle routine, StopScope scope) {
    std::vector<uint64_t> chain;
    // The chain is gathered before anything is stopped, since ending a record loses its link to
    // the next. The size check bounds a cycle: if A and B wait for each other, the chain becomes
    // A, B, A, and StopOne ignores the repeat, so two stops are counted.
    for (detail::RoutineRecord* record = Find(routine.m_id); record && chain.size() <= m_records.size();) {
        chain.push_back(record->id);
        if (scope != StopScope::WithAwaited || !record->waiting || record->wait.kind != WaitKind::Routine)
            break;
        record = Find(record->wait.routine);
    }
    StopResult result;
    for (uint64_t id : chain) // outermost first
        StopOne(id, result);
    return result;
}

StopResult RoutineScheduler::StopAll(const Component& owner) {
    StopResult result;
    for (uint64_t id : Snapshot())
        if (detail::RoutineRecord* record = Find(id); record && record->owner == &owner)
            StopOne(id, result);
    return result;
}

void RoutineScheduler::StopOne(uint64_t id, StopResult& result) {
    detail::RoutineRecord* record = Find(id);
    if (!record || record->stopped)
        return;
    record->stopped = true;
    ++result.stopped;
    if (!record->running) // a running one ends when control comes back to the scheduler
        End(id);
}

void RoutineScheduler::End(uint64_t id) {
    auto it = m_records.find(id);
    if (it == m_records.end())
        return;
    std::unique_ptr<detail::RoutineRecord> record = std::move(it->second);
    m_records.erase(it);
    // Waiters are only queued, not resumed, because End can be called while another routine's body
    // is on the stack.
    m_ready.insert(m_ready.end(), record->waiters.begin(), record->waiters.end());
    // Frames and step captures go once the routine is out of the table: their destructors may call
    // back into the scheduler.
    record->routine = Routine();
    record->step = nullptr;
}

void RoutineScheduler::LogException(const detail::RoutineRecord& record, std::exception_ptr exception) const {
    // Guard takes a callable, so the stored exception is thrown again inside it, with the owner
    // looked up through its handle.
    World::Guard("routine", record.ownerHandle.GetObject(), [&] { std::rethrow_exception(exception); });
}

// ---- shorthands -------------------------------------------------------------------------------

static RoutineScheduler* CurrentScheduler() {
    World* world = World::CurrentOrNull();
    return world ? world->FindService<RoutineScheduler>() : nullptr;
}

RoutineHandle StartRoutine(Component& owner, Routine routine) {
    return World::Current().Service<RoutineScheduler>().Start(owner, std::move(routine));
}

RoutineHandle StartRoutine(Component& owner, RoutineStep step) {
    return World::Current().Service<RoutineScheduler>().Start(owner, std::move(step));
}

StopResult StopRoutine(RoutineHandle routine, StopScope scope) {
    RoutineScheduler* scheduler = CurrentScheduler();
    // With no current world or no scheduler there is nothing to stop, so the result counts zero.
    // Starting a routine, by contrast, goes through World::Current().
    return scheduler ? scheduler->Stop(routine, scope) : StopResult{};
}

StopResult StopAllRoutines(const Component& owner) {
    RoutineScheduler* scheduler = CurrentScheduler();
    return scheduler ? scheduler->StopAll(owner) : StopResult{};
}

RoutineHandle CurrentRoutine() {
    RoutineScheduler* scheduler = CurrentScheduler();
    return scheduler ? scheduler->Current() : RoutineHandle();
}

} // namespace engine
