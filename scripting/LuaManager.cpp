// The Lua manager: start sequence, script entry points, level-loaded calls and shutdown.
#include "scripting/LuaManager.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/script/ScriptError.h"
#include "engine/threads/MainThreadQueue.h"
#include "scripting/LuaCall.h"
#include "scripting/LuaCoroutines.h"
#include "scripting/LuaLoader.h"
#include "scripting/LuaLooper.h"
#include "scripting/LuaValues.h"

#include <lua.hpp>

namespace shell {

namespace {

// Builds the script host step by step and takes it down again, even when the request comes from a
// running script. Awake leads to Create, which prepares the state and its bindings, and then to
// InitStart, which runs the start scripts and adds the driver; the scene listener comes last. The
// entry points forward to the state and report a closed host as an error or an empty result.
// Bindings and time limit live in function statics, outside any manager, and are read when Create
// runs.
HostBindings& InstalledBindings() {
    static HostBindings bindings;
    return bindings;
}

// What Close hands to the next frame when Lua code is still running: destroyed in this order.
struct RetiredHost {
    // Members are destroyed in reverse order of declaration, so coroutines goes before lua, as at
    // the end of Close.
    std::unique_ptr<engine::script::LuaState> lua;
    std::unique_ptr<LuaCoroutines> coroutines;
};

} // namespace

SHELL_DEFINE_TYPE(LuaManager) {}

const std::vector<std::string>& LuaManager::StartBundles() {
    // The first entry serves scripts without a folder, such as the support module; "Comm/Main.lua"
    // comes from the last. Bundles not listed here are registered by the loader when a script
    // first asks for them.
    static const std::vector<std::string> bundles = {
        "lua/lua.shell3d",
        "lua/lua_math.shell3d",
        "lua/lua_system.shell3d",
        "lua/lua_system_reflection.shell3d",
        "lua/lua_shellengine.shell3d",
        "lua/lua_misc.shell3d",
        "lua/lua_cjson.shell3d",
        "lua/lua_comm.shell3d",
    };
    return bundles;
}

void LuaManager::SetBindings(HostBindings bindings) {
    InstalledBindings() = std::move(bindings);
}

const HostBindings& LuaManager::Bindings() {
    return InstalledBindings();
}

static double& TimeLimit() {
    static double seconds = LuaManager::kDefaultScriptTimeLimit;
    return seconds;
}

void LuaManager::SetScriptTimeLimit(double seconds) {
    TimeLimit() = seconds;
}

double LuaManager::ScriptTimeLimit() {
    return TimeLimit();
}

LuaManager::LuaManager() = default;

// Defined here because the header only forward-declares the loader and the coroutines, and
// unique_ptr needs the complete types to delete them.
LuaManager::~LuaManager() = default;

LuaLooper* LuaManager::Looper() const {
    return _loop.Get();
}

void LuaManager::Awake() {
    if (!ClaimSingleton())
        return;
    // Set before Create, so that OnDestroy still closes a host whose start threw halfway.
    m_claimed = true;
    Create();
}

void LuaManager::Create() {
    _loader = std::make_unique<LuaLoader>();
    _lua = std::make_unique<engine::script::LuaState>();
    if (!_lua->IsOpen())
        throw engine::script::ScriptError("the Lua state could not be opened");
    // The state gets a plain pointer, which Close has to clear before it frees the loader.
    _lua->SetLoader(_loader.get());
    // Must precede the start scripts for the limit to cover them as well.
    _lua->SetWatchdog(ScriptTimeLimit());
    _lua->LoadJsonModules().ThrowIfError();
    lua_settop(_lua->L(), 0);
    for (const auto& bindings : Bindings())
        _lua->Install(bindings).ThrowIfError();
    // Registered before InitStart so that the start scripts can already use the coroutine
    // functions.
    m_coroutines = std::make_unique<LuaCoroutines>(*this);
    m_coroutines->Register(_lua->L());
    if (!InitStart())
        return; // a start script destroyed this manager: nothing of it may be touched
    // Subscribed after the start scripts, so scenes loaded while they run do not reach
    // OnLevelWasLoaded. The listener captures this and has to be removed before the manager goes.
    m_sceneLoadedListener = engine::World::Current().Scenes().SceneLoaded().Add(
        [this](engine::Scene& scene, engine::LoadSceneMode mode) {
            if (mode == engine::LoadSceneMode::Single)
                OnLevelWasLoaded(scene.Name());
        });
}

bool LuaManager::InitStart() {
    _loader->AddSearchPath(LuaLoader::DataRoot() + "lua");
    for (const std::string& bundle : StartBundles())
        _loader->AddBundle(bundle);
    // Watches this object from the stack: after each script call the handle is asked first,
    // because members may be read only if the manager still exists.
    engine::HandleBase self(this);
    engine::script::ScriptResult support = _lua->Require(kSupportModule);
    if (!self.IsAlive())
        return false;
    // A successful Require leaves the module value on the stack.
    if (support)
        lua_pop(_lua->L(), 1);
    support.ThrowIfError();
    DoFile(kMainScript).ThrowIfError(); // Awake reports a start that failed as its exception
    if (!self.IsAlive())
        return false;
    // A missing "Main" is no error and is not logged.
    if (engine::script::LuaRef main = GetFunction("Main", false))
        CallLua(*_lua, main);
    // A script may also have closed the host without destroying the manager, which leaves _lua
    // null.
    if (!self.IsAlive() || !_lua)
        return false;
    // Added after "Main" has returned, so no beat reaches the scripts before that.
    LuaLooper* looper = gameObject().AddComponent<LuaLooper>();
    if (looper) {
        looper->SetState(_lua.get());
        _loop = engine::Handle<LuaLooper>(looper);
    }
    return true;
}

void LuaManager::OnLevelWasLoaded(const std::string& sceneName) {
    if (!_lua || !_lua->IsOpen())
        return;
    engine::script::LuaRef fn = GetFunction("OnLevelWasLoaded", false);
    if (!fn)
        return;
    // Errors are logged here so that they do not escape into the scene-loaded event that made the
    // call.
    try {
        CallLua(*_lua, fn, [&sceneName](lua_State* L) {
            lua_pushlstring(L, sceneName.data(), sceneName.size());
            return 1;
        });
    } catch (const engine::script::ScriptError& e) {
        e.Log();
    }
}

engine::script::ScriptResult LuaManager::DoFile(const std::string& fileName) {
    if (!_lua)
        return engine::script::ScriptError("DoFile('" + fileName + "'): the Lua manager is closed");
    return _lua->DoFile(fileName);
}

engine::script::ScriptValue<engine::script::LuaRef> LuaManager::RequireFile(const std::string& fileName) {
    if (!_lua)
        return engine::script::ScriptError("RequireFile('" + fileName + "'): the Lua manager is closed");
    engine::script::ScriptResult required = _lua->Require(fileName);
    if (!required)
        return *required.Error();
    lua_State* L = _lua->L();
    engine::script::LuaRef module =
        lua_istable(L, -1) ? engine::script::LuaRef::FromStack(L, -1) : engine::script::LuaRef();
    // Removes the module value whether or not it was a table.
    lua_pop(L, 1);
    return module;
}

engine::script::ScriptResult LuaManager::DoLuaString(std::string_view data, std::string_view chunkName) {
    if (!_lua)
        return engine::script::ScriptError("DoLuaString: the Lua manager is closed");
    return _lua->DoString(data, chunkName);
}

// An empty optional means that nothing was called; a function that returns no values gives an
// empty vector instead.
engine::script::ScriptValue<std::optional<std::vector<std::any>>>
LuaManager::CallFunction(std::string_view funcName, const std::vector<std::any>& args) {
    if (!_lua || !_lua->IsOpen())
        return std::optional<std::vector<std::any>>();
    engine::script::LuaRef fn = GetFunction(funcName);
    if (!fn)
        return std::optional<std::vector<std::any>>();
    // L stays valid even if the called script closes the host, because Close then keeps the state
    // for the main-thread queue.
    lua_State* L = _lua->L();
    if (!lua_checkstack(L, static_cast<int>(args.size()) + 4))
        return engine::script::ScriptError("CallFunction: too many arguments");
    // Results start right above this mark. With top 2 and two arguments, the function sits at 3
    // and the arguments at 4 and 5; the call replaces all three, so two results are at 3 and 4.
    int top = lua_gettop(L);
    fn.Push(L);
    try {
        for (const std::any& arg : args)
            PushAny(L, arg);
    } catch (const engine::script::ScriptError& e) { // a value Lua cannot hold
        // Drops the function and the arguments pushed before the one that failed.
        lua_settop(L, top);
        return e;
    } catch (const std::exception& e) {
        lua_settop(L, top);
        return engine::script::ScriptError(e.what());
    }
    engine::script::ScriptResult called = _lua->Call(static_cast<int>(args.size()), LUA_MULTRET);
    if (!called)
        return *called.Error();
    std::vector<std::any> results;
    for (int i = top + 1; i <= lua_gettop(L); ++i)
        results.push_back(ToAny(L, i));
    lua_settop(L, top);
    return std::optional<std::vector<std::any>>(std::move(results));
}

void LuaManager::LuaGC() {
    if (_lua)
        _lua->CollectGarbage().LogIfError();
}

engine::script::LuaRef LuaManager::GetFunction(std::string_view dottedName, bool logMiss) const {
    engine::script::LuaRef fn = _lua ? _lua->GetFunction(dottedName) : engine::script::LuaRef();
    if (!fn && logMiss)
        engine::Log::Warning("Lua function " + std::string(dottedName) + " not exists");
    return fn;
}

bool LuaManager::IsRunningLua() const {
    // A coroutine runs on its own lua_State, so the main state's call stack alone would not show
    // it.
    if (m_coroutines && m_coroutines->IsResuming())
        return true;
    if (!_lua || !_lua->IsOpen())
        return false;
    lua_Debug ar;
    return lua_getstack(_lua->L(), 0, &ar) != 0;
}

void LuaManager::Unsubscribe() {
    if (m_sceneLoadedListener == 0)
        return;
    // The world may already be gone during shutdown.
    if (engine::World* world = engine::World::CurrentOrNull())
        world->Scenes().SceneLoaded().Remove(m_sceneLoadedListener);
    m_sceneLoadedListener = 0;
}

void LuaManager::Close() {
    Unsubscribe();
    // Read once while the coroutines and the state are still in place; the answer decides how both
    // the driver and the state are disposed of.
    bool running = IsRunningLua();
    if (m_coroutines)
        m_coroutines->StopAll();
    if (LuaLooper* looper = _loop.Get()) {
        // Releases the table references while the state still exists.
        looper->Detach();
        // The running script may have been called from this driver's own tick, so its destruction
        // is deferred.
        if (running)
            engine::Destroy(looper);
        else if (!gameObject().IsDestroyPending())
            engine::DestroyImmediate(looper);
    }
    _loop = {};
    // The Lua bundles go at once, even under a running script: a host started right after this one
    // registers bundles of the same names.
    if (_lua)
        _lua->SetLoader(nullptr);
    _loader.reset();
    if (running) {
        auto retired = std::make_shared<RetiredHost>();
        // Moving the state out makes IsClosed true at once, though the running script still uses
        // it.
        retired->lua = std::move(_lua);
        retired->coroutines = std::move(m_coroutines);
        // The task does nothing itself; its capture keeps the retired host alive until the queue
        // drops it.
        engine::World::Current().MainThread().Post([retired] {});
        return;
    }
    m_coroutines.reset();
    _lua.reset();
}

void LuaManager::OnDestroy() {
    // After an explicit Close this finds empty members and does nothing more. A manager that did
    // not get the singleton never built a host.
    if (m_claimed)
        Close();
}

} // namespace shell
