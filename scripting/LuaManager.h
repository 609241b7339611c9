// The Lua manager: the singleton component on the persistent object "[LuaManager]" that owns the
// app's single Lua state, its script loader (the Lua bundles), the script coroutine functions and
// the per-frame driver. Adding it runs the whole start sequence (state, JSON modules, class bindings,
// coroutine functions, Lua bundles, the support scripts, "Comm/Main.lua" and its global "Main", the
// driver, the scene-loaded subscription that calls the global "OnLevelWasLoaded" after single-mode
// loads). Close shuts it all down; the caller then destroys the object, and the next Instance builds
// a fresh host. Main thread.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Singleton.h"
#include "engine/script/Bindings.h"
#include "engine/script/LuaRef.h"
#include "engine/script/LuaState.h"
#include "engine/script/ScriptError.h"

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

class LuaCoroutines;
class LuaLoader;
class LuaLooper;

// The class bindings every state of the host installs, in this order.
using HostBindings = std::vector<std::shared_ptr<const engine::script::Bindings>>;

class LuaManager final : public engine::Behaviour, public engine::Singleton<LuaManager> {
    SHELL_OBJECT(LuaManager, Behaviour)
public:
    // The Lua bundles registered at start, in this order.
    static const std::vector<std::string>& StartBundles();
    // The support script run when the state starts (defines the event tables and helpers), and the
    // main script.
    static constexpr const char* kSupportModule = "ShellSupport";
    static constexpr const char* kMainScript = "Comm/Main.lua";

    LuaManager();
    ~LuaManager() override;

    // The class bindings the next states install; the composition root hands them over once at
    // start, before the first host is created (the host itself names no module above it).
    static void SetBindings(HostBindings bindings);
    static const HostBindings& Bindings();

    // A call from the host into scripts (Main, an Update beat, a callback) that has not returned
    // after this many seconds is stopped with a script error naming the chunk; applies to states
    // created afterwards (0: no limit).
    static constexpr double kDefaultScriptTimeLimit = 10;
    static void SetScriptTimeLimit(double seconds);
    static double ScriptTimeLimit();

    // The state (null once closed).
    engine::script::LuaState* Lua() const { return _lua.get(); }
    LuaLoader* Loader() const { return _loader.get(); }
    LuaLooper* Looper() const;
    LuaCoroutines* Coroutines() const { return m_coroutines.get(); }
    bool IsClosed() const { return !_lua; }

    // The script entry points report a failure (a Lua error, a closed host) as the result's error,
    // never by throwing; the caller logs it, raises it or goes on.

    // Loads and runs a script through the loader (every time).
    engine::script::ScriptResult DoFile(const std::string& fileName);
    // Runs the script as a module (once per state) and gives the table it returns (empty when it
    // returns something else). "Game/Player", "Game/Player.lua" and "Game.Player" are one module.
    engine::script::ScriptValue<engine::script::LuaRef> RequireFile(const std::string& fileName);
    // Runs Lua source under the chunk name.
    engine::script::ScriptResult DoLuaString(std::string_view data,
                                             std::string_view chunkName = "=DoLuaString");
    // Calls the global function at the dotted name with the values of args and gives all its
    // results; nothing (with the miss logged) when there is no such function or the host is closed.
    engine::script::ScriptValue<std::optional<std::vector<std::any>>>
    CallFunction(std::string_view funcName, const std::vector<std::any>& args = {});
    // A full garbage-collection cycle.
    void LuaGC();
    // Shuts the host down: the scene-loaded subscription, the coroutines, the driver, the state and
    // the loader (its bundles unloaded with the objects loaded from them, at once in every case).
    // Called while Lua code runs (a script closing the host), the state is disposed of on the next
    // frame instead, after the script has returned; until then it reads no more scripts.
    void Close();

    // The global function at the dotted name, or an empty reference; logs "Lua function <name> not
    // exists" on a miss when asked to.
    engine::script::LuaRef GetFunction(std::string_view dottedName, bool logMiss = true) const;
    // Whether Lua code of this state is running now (inside a call from C++ or a resumed coroutine).
    bool IsRunningLua() const;

    void Awake() override;
    void OnDestroy() override;
    unsigned UpdateMask() const override { return 0; }

private:
    void Create();
    bool InitStart(); // false when a start script destroyed this manager
    void OnLevelWasLoaded(const std::string& sceneName);
    void Unsubscribe();

    std::unique_ptr<LuaLoader> _loader;
    std::unique_ptr<engine::script::LuaState> _lua;
    engine::Handle<LuaLooper> _loop;
    std::unique_ptr<LuaCoroutines> m_coroutines;
    int m_sceneLoadedListener = 0;
    bool m_claimed = false;
};

} // namespace shell
