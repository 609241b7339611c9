// Test helper for the bindings of the app modules: a Lua state with the engine's core bindings and
// the bindings a test opens (one opener per module), with helpers that run snippets and read their
// results. Owns the state; main thread of the test's world (create it after the world).
#pragma once

#include "engine/script/Bindings.h"
#include "engine/script/LuaState.h"

#include <string>

namespace shelltest {

class LuaTestState {
public:
    // The engine's core classes (Engine.*), then those that open adds (built once per opener).
    explicit LuaTestState(void (*open)(engine::script::Bindings&));

    // Runs the code; a Lua error fails the test with its message.
    void Run(const std::string& code);
    // tostring(expression), or "<error: message>".
    std::string Eval(const std::string& expression);
    // The error message of code that must fail ("" and a test failure when it succeeds).
    std::string ErrorOf(const std::string& code);

    engine::script::LuaState lua;
};

} // namespace shelltest
