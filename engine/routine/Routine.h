// Resumable routines as C++20 coroutines. A function returning Routine is a routine body: lazy (it
// runs once started with StartRoutine, or when another routine awaits it), move-only, and able to
// co_await only what the scheduler understands: a Wait (Wait.h), a CustomYieldInstruction, a
// RoutineHandle (waits until that routine ends), another Routine (run inline as part of the caller,
// so stopping the caller stops it too) and the result of a stop call. A started routine's frames are
// owned by the RoutineScheduler of its world; main thread only, so nothing here is atomic.
#pragma once

#include "engine/routine/Wait.h"

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

class RoutineScheduler;

namespace detail {
struct RoutineRecord;
struct NestedAwaiter;
} // namespace detail

// Refers to a started routine. Reads as not running once the routine has ended or was stopped (ids
// are never reused, so an old handle never names a newer routine).
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    uint64_t Id() const { return m_id; }
    friend bool operator==(RoutineHandle a, RoutineHandle b) { return a.m_id == b.m_id; }

private:
    friend class RoutineScheduler;
    explicit RoutineHandle(uint64_t id) : m_id(id) {}
    uint64_t m_id = 0;
};

// What a stop call returns. A stop takes effect at once, but a function call cannot end the body that
// makes it; so inside a routine write `co_await StopRoutine(...)` / `co_await StopAllRoutines(...)`:
// when the stop covers the calling routine, that co_await is its last suspension point and no code
// after it runs. (Without co_await, the caller runs on to its next co_await, which then never resumes.)
struct StopResult {
    int stopped = 0; // routines that this call stopped
};

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : m_handle(other.m_handle) { other.m_handle = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    // Destroys the frame it still owns, and with it every frame that frame awaits inline.
    ~Routine();

    bool Valid() const { return static_cast<bool>(m_handle); }

private:
    friend class RoutineScheduler;
    friend struct detail::NestedAwaiter;
    explicit Routine(Handle handle) : m_handle(handle) {}
    Handle m_handle;
};

namespace detail {

// A Wait (or something turned into one): registers the suspended frame with the scheduler.
struct WaitAwaiter {
    RoutineRecord* record;
    Wait wait;
    bool await_ready();
    void await_suspend(std::coroutine_handle<> frame);
    void await_resume() const noexcept {}
};

// `co_await StopRoutine(...)`: goes on at once unless the calling routine has been stopped; then it
// suspends for good (the scheduler destroys the frames when control returns to it).
struct StopAwaiter {
    RoutineRecord* record;
    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
};

// `co_await Child()`: runs the child in the caller's routine and transfers back when it ends,
// rethrowing what escaped it.
struct NestedAwaiter {
    Routine nested;
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Routine::promise_type> caller) noexcept;
    void await_resume();
};

struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Routine::promise_type> frame) noexcept;
    void await_resume() const noexcept {}
};

} // namespace detail

struct Routine::promise_type {
    detail::RoutineRecord* record = nullptr; // the started routine this frame runs as part of
    std::coroutine_handle<> continuation;    // the frame awaiting this one inline, if any
    std::exception_ptr exception;

    Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    detail::FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() noexcept { exception = std::current_exception(); }

    detail::WaitAwaiter await_transform(Wait wait) { return {record, std::move(wait)}; }
    detail::WaitAwaiter await_transform(RoutineHandle routine) {
        return {record, Wait{WaitKind::Routine, 0, {}, routine.Id()}};
    }
    detail::WaitAwaiter await_transform(CustomYieldInstruction& instruction) {
        return {record, WaitFor(instruction)};
    }
    detail::WaitAwaiter await_transform(CustomYieldInstruction&& instruction) {
        return {record, WaitFor(instruction)};
    }
    detail::NestedAwaiter await_transform(Routine&& nested) noexcept { return {std::move(nested)}; }
    detail::StopAwaiter await_transform(StopResult) const noexcept { return {record}; }
};

} // namespace engine
