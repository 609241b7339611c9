// The stack-effect guard of test builds: a mismatch is a bug in a binding, reported with its place
// before the process stops. Main thread.
#include "engine/script/StackCheck.h"

#ifdef SHELL_LUA_STACK_CHECKS

#include <cstdio>
#include <cstdlib>
#include <lua.hpp>

namespace engine::script::detail {

StackCheck::StackCheck(lua_State* L, int delta, const char* where)
    : m_L(L), m_expected(lua_gettop(L) + delta), m_exceptions(std::uncaught_exceptions()), m_where(where) {}

StackCheck::~StackCheck() {
    // A scope left by an exception makes no promise about the stack.
    if (std::uncaught_exceptions() != m_exceptions)
        return;
    int top = lua_gettop(m_L);
    if (top != m_expected) {
        std::fprintf(stderr, "Lua stack check failed in %s: expected top %d, found %d\n", m_where, m_expected,
                     top);
        std::abort();
    }
}

} // namespace engine::script::detail

#endif
