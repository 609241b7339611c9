// A reference from C++ to one Lua value (a function, a table), held in the registry of its Lua state.
// Copies share the reference; the last copy releases it. Closing the state releases every reference
// at once: a reference to a closed state reads invalid and calling it does nothing. LuaState counts
// live references so that tests can assert that none leak. Main thread only.
#pragma once

#include <memory>

struct lua_State;

namespace engine::script {

namespace detail {
struct RefSlot;
struct StateCore;

// Marks Lua running on behalf of C++ (a protected call, a callback). Closing the state meanwhile
// (a script may ask for it) takes effect when the outermost such call has returned.
class CallScope {
public:
    explicit CallScope(lua_State* L);
    explicit CallScope(const std::shared_ptr<RefSlot>& slot); // nothing for an empty slot
    ~CallScope();
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    std::shared_ptr<StateCore> m_core;
};
} // namespace detail

class LuaRef {
public:
    LuaRef() = default;
    // References the value at index (nil or none gives an empty reference).
    static LuaRef FromStack(lua_State* L, int index);

    // Assigned and its state still open.
    bool IsValid() const;
    explicit operator bool() const { return IsValid(); }
    // The state's main thread, or null when not valid.
    lua_State* State() const;
    // Pushes the value (nil when not valid) onto L, the state's main thread or one of its threads.
    void Push(lua_State* L) const;
    // True when the value at index is this very value (raw equality).
    bool Is(lua_State* L, int index) const;
    void Reset() { m_slot.reset(); }

    // Calls the value in protected mode with the arguments (marshalled like binding results) and
    // returns its first result converted to R (R's default when missing or of another type). A Lua
    // error is logged as a script exception with its traceback and the default is returned; on a
    // closed state the call does nothing. Defined in Marshal.h.
    template <class R = void, class... A> R Call(A&&... args) const;

    // The slot itself (the event layer compares subscriptions by it).
    const std::shared_ptr<detail::RefSlot>& Slot() const { return m_slot; }

private:
    std::shared_ptr<detail::RefSlot> m_slot;
};

} // namespace engine::script
