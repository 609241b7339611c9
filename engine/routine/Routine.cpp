// The coroutine type's ownership and its awaiters, which hand suspended frames to the scheduler.
#include "engine/routine/Routine.h"

#include "engine/routine/RoutineScheduler.h"

namespace engine {

bool RoutineHandle::IsRunning() const {
    World* world = World::CurrentOrNull();
    auto* scheduler = world ? world->FindService<RoutineScheduler>() : nullptr;
    return m_id != 0 && scheduler && scheduler->IsRunning(m_id);
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (m_handle)
            m_handle.destroy();
        m_handle = other.m_handle;
        other.m_handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (m_handle)
        m_handle.destroy();
}

namespace detail {

bool WaitAwaiter::await_ready() {
    if (record->stopped)
        return false;
    return record->scheduler->IsOver(*record, wait);
}

void WaitAwaiter::await_suspend(std::coroutine_handle<> frame) {
    if (!record->stopped)
        record->scheduler->Suspend(*record, frame, std::move(wait));
}

bool StopAwaiter::await_ready() const noexcept {
    return !record->stopped;
}

std::coroutine_handle<>
NestedAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> caller) noexcept {
    RoutineRecord* record = caller.promise().record;
    if (!nested.m_handle)
        return caller;
    if (record->stopped)
        return std::noop_coroutine();
    nested.m_handle.promise().record = record;
    nested.m_handle.promise().continuation = caller;
    return nested.m_handle;
}

void NestedAwaiter::await_resume() {
    if (nested.m_handle && nested.m_handle.promise().exception)
        std::rethrow_exception(nested.m_handle.promise().exception);
}

std::coroutine_handle<>
FinalAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> frame) noexcept {
    // A stopped routine does not go back to the frame awaiting this one: it stays suspended until the
    // scheduler destroys it.
    std::coroutine_handle<> continuation = frame.promise().continuation;
    if (!continuation || frame.promise().record->stopped)
        return std::noop_coroutine();
    return continuation;
}

} // namespace detail

} // namespace engine
