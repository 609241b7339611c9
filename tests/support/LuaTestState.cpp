// The bindings of each opener are built once per test binary and shared by every state made with it.
#include "tests/support/LuaTestState.h"

#include "engine/script/bindings/CoreBindings.h"

#include <gtest/gtest.h>
#include <lua.hpp>
#include <map>
#include <memory>

namespace shelltest {
namespace {

using engine::script::Bindings;
using Opener = void (*)(Bindings&);

// Prepares a Lua state for binding tests from a cache of binding tables. Built() runs an opener on
// its first use and returns the same const table afterwards; the constructor installs the core
// table, then the module's. Run, Eval and ErrorOf all go through DoString and turn its result into
// a test failure or a string.
std::shared_ptr<const Bindings> Built(Opener open) {
    static std::map<Opener, std::shared_ptr<const Bindings>> built;
    auto& slot = built[open];
    if (!slot) {
        auto bindings = std::make_shared<Bindings>();
        open(*bindings);
        slot = std::move(bindings);
    }
    return slot;
}

} // namespace

LuaTestState::LuaTestState(Opener open) {
    EXPECT_TRUE(lua.Install(Built(&engine::script::OpenCoreBindings)).LogIfError());
    EXPECT_TRUE(lua.Install(Built(open)).LogIfError());
}

void LuaTestState::Run(const std::string& code) {
    engine::script::ScriptResult r = lua.DoString(code, "=test");
    EXPECT_TRUE(r.Ok()) << r.Message();
}

std::string LuaTestState::Eval(const std::string& expression) {
    engine::script::ScriptResult r = lua.DoString("return tostring(" + expression + ")", "=eval", 1);
    if (!r)
        return "<error: " + r.Message() + ">";
    // The string is copied before the pop, because Lua may collect it once it leaves the stack.
    std::string value = lua_tostring(lua.L(), -1);
    lua_pop(lua.L(), 1);
    return value;
}

std::string LuaTestState::ErrorOf(const std::string& code) {
    engine::script::ScriptResult r = lua.DoString(code, "=test");
    if (r) {
        ADD_FAILURE() << "expected an error from: " << code;
        return {};
    }
    return r.Message();
}

} // namespace shelltest
