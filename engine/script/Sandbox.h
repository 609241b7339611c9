// What a script from a downloaded bundle may reach, and how deep and how long it may run: the
// library cuts (no starting processes or ending the app, no debug library beyond traceback and
// getinfo), a checked string.rep, the limit on host-to-script re-entry, and the watchdog that stops
// a call which has not returned to the host in time. Main thread (the watchdog is a count hook that
// reads a steady clock). Depends on LuaJIT and StateCore.
#pragma once

#include <cstddef>

struct lua_State;

namespace engine::script::detail {

struct StateCore;

// Calls from C++ into Lua (callbacks, events, chunks) may nest this deep; a deeper one is refused
// with a script error (a listener that re-enters itself through the host would overflow the C stack).
inline constexpr int kMaxCallDepth = 100;
// A string.rep result larger than this is an error, not an allocation attempt.
inline constexpr size_t kMaxRepBytes = size_t(1) << 28;
// The watchdog's count hook runs every this many VM instructions.
inline constexpr int kWatchdogInstructions = 10000;

// Applied once when a state opens, after the standard libraries.
void RestrictLibraries(lua_State* L);

// seconds > 0: from now on an outermost call from C++ that runs longer fails with a script error
// naming the running chunk, and pcall/xpcall inside it cannot swallow that error. 0 turns it off.
// While it is on, the JIT compiler is off (jit.on is refused): LuaJIT calls hooks only in
// interpreted code, so every loop stays interpreted and interruptible.
void SetWatchdog(lua_State* L, double seconds);
// Called by CallScope when the outermost call starts.
void ArmWatchdog(StateCore& core);

} // namespace engine::script::detail
