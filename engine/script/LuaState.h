// A Lua state (LuaJIT) as the script host uses it: the standard libraries, cjson and cjson.safe,
// chunks loaded as text only (precompiled chunks are refused), `require`/`dofile`/`loadfile` served
// by the host's ScriptLoader, the builtin Int64 class and IsNull, and the classes of installed
// Bindings. Every call from C++ into Lua is protected; errors come back as ScriptResult. Closing
// releases every reference and callback handed out. Owns the lua_State; main thread only.
#pragma once

#include "engine/script/LuaRef.h"
#include "engine/script/ScriptError.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct lua_State;

namespace engine::script {

class Bindings;
class ScriptLoader;

namespace detail {
struct StateCore;
}

class LuaState {
public:
    LuaState();
    ~LuaState();
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    // The raw state (null once closed). Its stack is the caller's to keep balanced.
    lua_State* L() const;
    bool IsOpen() const { return L() != nullptr; }
    // Closes the state: every LuaRef and callback made from it reads invalid and does nothing.
    void Close();

    // The source of scripts for require, dofile, loadfile and DoFile (not owned; must outlive its
    // use, or be reset with null).
    void SetLoader(ScriptLoader* loader);
    ScriptLoader* Loader() const;

    // Builds the Lua tables of the declared classes (kept alive with the state). Classes of earlier
    // installs serve as bases of later ones.
    ScriptResult Install(std::shared_ptr<const Bindings> bindings);
    // Puts cjson and cjson.safe into package.loaded (they are always in package.preload).
    ScriptResult LoadJsonModules();

    // Loads text under the chunk name and runs it; on success `results` values stay on the stack.
    ScriptResult DoString(std::string_view code, std::string_view chunkName = "=chunk", int results = 0);
    // Reads the file through the loader and runs it (every time); results as DoString.
    ScriptResult DoFile(const std::string& fileName, int results = 0);
    // require(moduleName): runs the module once per state; on success its value is left on the stack.
    // Scripts' require and this one keep a module under ModuleName, so every spelling of a path
    // loads one module.
    ScriptResult Require(const std::string& moduleName);
    // The name a module is kept under: "Game/Player", "Game/Player.lua" and "Game.Player" give
    // "Game.Player".
    static std::string ModuleName(std::string_view fileName);
    // Calls the function below `args` arguments at the top of the stack; leaves `results` values.
    ScriptResult Call(int args, int results);
    // The global function at a dotted path ("UpdateBeat.Update"), or an empty reference when the
    // path does not lead to a function. Each step reads as `a.b.c` does, through __index
    // metamethods (a metamethod that raises counts as no function).
    LuaRef GetFunction(std::string_view dottedName) const;
    // A full garbage-collection cycle.
    ScriptResult CollectGarbage();
    // Stops any outermost call from C++ that has not returned within the seconds, with a script
    // error naming the running chunk (0: no limit, the default). See Sandbox.h for how it holds.
    void SetWatchdog(double seconds);

    // Registry references handed out by this state and still held (0 once closed).
    int LiveReferenceCount() const;
    // The API reference of everything installed (see Bindings.h).
    std::string DumpApi() const;

private:
    ScriptResult Protected(void (*fn)(lua_State* L, void* context), void* context);
    std::shared_ptr<detail::StateCore> m_core;
};

} // namespace engine::script
