// The stack-effect guard: a binding states how much it leaves on the Lua stack, and test builds
// (SHELL_LUA_STACK_CHECKS) abort with the place when it does not. Free in other builds. Main thread.
#pragma once

#ifdef SHELL_LUA_STACK_CHECKS

#include <exception>

struct lua_State;

namespace engine::script::detail {

class StackCheck {
public:
    StackCheck(lua_State* L, int delta, const char* where);
    ~StackCheck();
    StackCheck(const StackCheck&) = delete;
    StackCheck& operator=(const StackCheck&) = delete;

private:
    lua_State* m_L;
    int m_expected;
    int m_exceptions;
    const char* m_where;
};

} // namespace engine::script::detail

#define SHELL_LUA_STACK_CONCAT2(a, b) a##b
#define SHELL_LUA_STACK_CONCAT(a, b) SHELL_LUA_STACK_CONCAT2(a, b)
// At the top of a scope: when the scope ends normally, the stack must be `delta` above where it was.
#define SHELL_LUA_STACK(L, delta)                                                                            \
    ::engine::script::detail::StackCheck SHELL_LUA_STACK_CONCAT(shellStackCheck, __LINE__)(L, delta, __func__)

#else

#define SHELL_LUA_STACK(L, delta) ((void)0)

#endif
