// The Lua state: opening (libraries, cjson, the loader-backed searcher and file functions, text-only
// loading, print into the engine log), protected entry points from C++, installing bindings and
// closing. Main thread.
#include "engine/script/LuaState.h"

#include "engine/log/Log.h"
#include "engine/script/Bindings.h"
#include "engine/script/Builtins.h"
#include "engine/script/Dispatch.h"
#include "engine/script/Install.h"
#include "engine/script/Sandbox.h"
#include "engine/script/ScriptLoader.h"
#include "engine/script/StackCheck.h"
#include "engine/script/StateCore.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <lua.hpp>
#include <optional>

extern "C" int luaopen_cjson(lua_State* L);
extern "C" int luaopen_cjson_safe(lua_State* L);

namespace engine::script {

using detail::CoreOf;
using detail::StateCore;

namespace {

// load and loadstring accept text only (LuaJIT would load bytecode otherwise).
const char kTextOnlySource[] = R"lua(
local load, byte, type, tostring = load, string.byte, type, tostring
local function textonly(chunk, chunkname, env)
  if type(chunk) == "string" and byte(chunk, 1) == 27 then
    return nil, "cannot load '" .. tostring(chunkname or "=(load)"):gsub("^[=@]", "") ..
      "': precompiled (binary) chunks are refused; scripts load as text only"
  end
  return load(chunk, chunkname, "t", env)
end
_G.load = function(chunk, chunkname, mode, env)
  return textonly(chunk, chunkname, env)
end
_G.loadstring = function(text, chunkname)
  return textonly(text, chunkname)
end
)lua";

// Lua calls this for an error raised outside any protected call. Such an error cannot be resumed,
// so the process aborts after printing the message, which is null when the error value is neither
// a string nor a number.
int Panic(lua_State* L) {
    const char* message = lua_tostring(L, -1);
    std::fprintf(stderr, "Unprotected Lua error: %s\n", message ? message : "(not a string)");
    std::abort();
}

// Loads source text as a chunk (a leading UTF-8 byte-order mark is skipped); precompiled chunks
// are refused. Pushes the function, or the error message and returns a non-zero status.
int LoadText(lua_State* L, const char* data, size_t size, const char* chunkName) {
    if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) {
        data += 3;
        size -= 3;
    }
    // Escape is the first byte of a precompiled chunk. Testing after the byte-order mark is
    // skipped also catches a chunk hidden behind one; the "t" mode below refuses binary input as
    // well, but this message names the chunk, showing "@ui/main.lua" as ui/main.lua.
    if (size > 0 && data[0] == '\x1b') {
        const char* shown = chunkName[0] == '@' || chunkName[0] == '=' ? chunkName + 1 : chunkName;
        lua_pushfstring(
            L, "cannot load '%s': precompiled (binary) chunks are refused; scripts load as text only", shown);
        return LUA_ERRSYNTAX;
    }
    return luaL_loadbufferx(L, data, size, chunkName, "t");
}

// The split matters to SearchLoader: NotFound lets require go on and list the places tried, while
// Failed (a read or syntax error) stops it with the real cause.
enum class ReadStatus { Loaded, NotFound, Failed };

// Reads a script through the state's loader and loads it: pushes the chunk, or an error message.
ReadStatus LoadScript(lua_State* L, const char* fileName) {
    ScriptLoader* loader = CoreOf(L).loader;
    if (!loader) {
        lua_pushfstring(L, "cannot read script '%s': no script loader is set", fileName);
        return ReadStatus::NotFound;
    }
    std::optional<std::string> text;
    // A loader exception becomes a message here, so it does not unwind through the Lua frames that
    // called require or dofile. An empty optional means the file does not exist, while empty text
    // is a valid empty chunk.
    try {
        text = loader->ReadFile(fileName);
    } catch (const std::exception& e) {
        lua_pushfstring(L, "cannot read script '%s': %s", fileName, e.what());
        return ReadStatus::Failed;
    }
    if (!text) {
        lua_pushfstring(L, "cannot read script '%s': not found", fileName);
        return ReadStatus::NotFound;
    }
    // The "@" tells Lua that the chunk name is a file name, so errors read like
    // Game/Player.lua:12.
    std::string chunkName = std::string("@") + fileName;
    return LoadText(L, text->data(), text->size(), chunkName.c_str()) == 0 ? ReadStatus::Loaded
                                                                           : ReadStatus::Failed;
}

// package.loaders entry: "a.b" -> the loader's "a/b.lua".
int SearchLoader(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    // For "a.b" this pushes "a/b", and the concat turns it into "a/b.lua" at index 2. That string
    // stays on the stack below whatever LoadScript pushes, which keeps the file pointer valid for
    // the messages further down.
    const char* file = luaL_gsub(L, name, ".", "/");
    lua_pushliteral(L, ".lua");
    lua_concat(L, 2);
    file = lua_tostring(L, -1);
    ReadStatus status = LoadScript(L, file);
    if (status == ReadStatus::Loaded)
        return 1;
    if (status == ReadStatus::NotFound) {
        lua_pop(L, 1);
        // Returning a string instead of a function tells require that this searcher found nothing;
        // require adds the text to its "module not found" error.
        lua_pushfstring(L, "\n\tno script '%s' in the script loader", file);
        return 1;
    }
    return luaL_error(L, "error loading module '%s' from '%s':\n\t%s", name, file, lua_tostring(L, -1));
}

// [dotted name] -> the value at that path from the globals, read as the expression `a.b.c` reads it
// (through __index metamethods); nil when a step is neither a table nor a userdata.
int ValueAtPath(lua_State* L) {
    size_t size = 0;
    const char* text = lua_tolstring(L, 1, &size);
    std::string_view path(text, size);
    // One value stays above the path string: each step pushes a key, replaces it with the field
    // and removes the parent. For "UpdateBeat.Update" the first dot is at 10, so the second part
    // starts at 11.
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    for (size_t start = 0;;) {
        size_t dot = path.find('.', start);
        std::string_view part =
            path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (!lua_istable(L, -1) && !lua_isuserdata(L, -1)) {
            lua_pushnil(L);
            return 1;
        }
        lua_pushlstring(L, part.data(), part.size());
        lua_gettable(L, -2);
        lua_remove(L, -2);
        if (dot == std::string_view::npos)
            return 1;
        start = dot + 1;
    }
}

// require(name) under the module's one name (LuaState::ModuleName), by the standard require held as
// the upvalue.
int RequireModule(lua_State* L) {
    size_t size = 0;
    const char* name = luaL_checklstring(L, 1, &size);
    {
        std::string module = LuaState::ModuleName({name, size});
        lua_pushvalue(L, lua_upvalueindex(1));
        lua_pushlstring(L, module.data(), module.size());
    }
    lua_call(L, 1, 1);
    return 1;
}

int DoFileFunction(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    // With just the name left at index 1, everything above it after the call is a result: a chunk
    // returning two values leaves the top at 3, and 2 is returned.
    lua_settop(L, 1);
    if (LoadScript(L, name) != ReadStatus::Loaded)
        return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

int LoadFileFunction(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    lua_settop(L, 1);
    if (LoadScript(L, name) == ReadStatus::Loaded)
        return 1;
    lua_pushnil(L);
    // Moves nil below the message, giving scripts the usual pair of nil and error text.
    lua_insert(L, -2);
    return 2;
}

void PrintLine(lua_State* L) {
    std::string line;
    int n = lua_gettop(L);
    for (int i = 1; i <= n; ++i) {
        if (i > 1)
            line += '\t';
        line += detail::DescribeValue(L, i);
    }
    Log::Info(line);
}

int Print(lua_State* L) {
    PrintLine(L);
    return 0;
}

void SetGlobal(lua_State* L, const char* name, lua_CFunction f) {
    lua_pushcfunction(L, f);
    lua_setfield(L, LUA_GLOBALSINDEX, name);
}

// Runs under Protected, so a Lua error or a C++ exception here becomes the failed result the
// constructor checks. The libraries come first because the later steps edit or capture what they
// define.
void OpenState(lua_State* L, void* context) {
    SHELL_LUA_STACK(L, 0);
    (void)context;
    // The standard libraries without LuaJIT's ffi: scripts come from downloaded bundles and reach
    // native code only through the bindings, never through raw foreign calls and pointers.
    static const luaL_Reg kLibraries[] = {{"", luaopen_base},
                                          {LUA_LOADLIBNAME, luaopen_package},
                                          {LUA_TABLIBNAME, luaopen_table},
                                          {LUA_IOLIBNAME, luaopen_io},
                                          {LUA_OSLIBNAME, luaopen_os},
                                          {LUA_STRLIBNAME, luaopen_string},
                                          {LUA_MATHLIBNAME, luaopen_math},
                                          {LUA_DBLIBNAME, luaopen_debug},
                                          {LUA_BITLIBNAME, luaopen_bit},
                                          {LUA_JITLIBNAME, luaopen_jit}};
    for (const luaL_Reg& lib : kLibraries) {
        lua_pushcfunction(L, lib.func);
        lua_pushstring(L, lib.name);
        lua_call(L, 1, 0);
    }
    detail::RestrictLibraries(L);

    // A registry table with weak values, keyed by the address of kObjectCacheKey: an entry does
    // not keep its value alive, so the collector can free whatever Lua no longer holds.
    lua_pushlightuserdata(L, const_cast<char*>(&detail::kObjectCacheKey));
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    detail::OpenEvents(L);
    detail::OpenSupport(L);

    // require: package.preload first, then the host's loader; no file-system or native searchers.
    lua_getfield(L, LUA_GLOBALSINDEX, "package");
    int package = lua_gettop(L);
    lua_getfield(L, package, "loaders");
    // The new list keeps just the stock first searcher, which looks in package.preload, and adds
    // SearchLoader. Replacing the whole table drops the stock searchers for Lua files and native
    // libraries.
    lua_createtable(L, 2, 0);
    lua_rawgeti(L, -2, 1);
    lua_rawseti(L, -2, 1);
    lua_pushcfunction(L, SearchLoader);
    lua_rawseti(L, -2, 2);
    lua_setfield(L, package, "loaders");
    lua_pop(L, 1);
    lua_pushnil(L);
    lua_setfield(L, package, "loadlib");
    lua_pushliteral(L, "");
    lua_setfield(L, package, "cpath");
    lua_getfield(L, package, "preload");
    lua_pushcfunction(L, luaopen_cjson);
    lua_setfield(L, -2, "cjson");
    lua_pushcfunction(L, luaopen_cjson_safe);
    lua_setfield(L, -2, "cjson.safe");
    lua_pop(L, 2);
    lua_getfield(L, LUA_GLOBALSINDEX, "require");
    // The standard require becomes upvalue 1 of RequireModule. The closure is then stored twice,
    // and the registry copy serves LuaState::Require even after a script reassigns the global.
    lua_pushcclosure(L, RequireModule, 1);
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_GLOBALSINDEX, "require");
    lua_setfield(L, LUA_REGISTRYINDEX, "shell.require");

    // These replace the base library's versions, which read the file system directly.
    SetGlobal(L, "dofile", DoFileFunction);
    SetGlobal(L, "loadfile", LoadFileFunction);
    SetGlobal(L, "print", Print);
    SetGlobal(L, "IsNull", detail::IsNull);
    // Runs after the libraries are open, since the chunk captures load and string.byte as locals
    // before it replaces the globals. The length leaves out the terminating zero of the array.
    if (luaL_loadbuffer(L, kTextOnlySource, sizeof kTextOnlySource - 1, "=shell.textonly") != 0)
        throw std::logic_error(lua_tostring(L, -1));
    lua_call(L, 0, 0);
}

struct InstallContext {
    StateCore* core;
    const Bindings* bindings;
};

void InstallInto(lua_State* L, void* context) {
    auto* c = static_cast<InstallContext*>(context);
    detail::InstallBindings(L, *c->core, *c->bindings);
}

constexpr size_t kMessageSize = 1024;

// Carries a call's outcome across the Lua boundary. The message is a fixed array rather than a
// std::string, so nothing here needs a destructor if a Lua error unwinds past it.
struct ProtectedContext {
    void (*fn)(lua_State*, void*);
    void* context;
    bool failed = false;
    char message[kMessageSize] = {};
};

// Stops C++ exceptions before they reach Lua's frames. The array starts zeroed and at most 1023
// bytes are copied, so a longer message is cut but still terminated.
void RunContext(lua_State* L, ProtectedContext& p) {
    try {
        p.fn(L, p.context);
    } catch (const std::exception& e) {
        p.failed = true;
        std::strncpy(p.message, e.what(), kMessageSize - 1);
    }
}

int ProtectedThunk(lua_State* L) {
    auto* p = static_cast<ProtectedContext*>(lua_touserdata(L, 1));
    // Removes the context pointer so that fn starts on an empty stack.
    lua_pop(L, 1);
    RunContext(L, *p);
    return 0;
}

ScriptError Closed() {
    return ScriptError("the Lua state is closed");
}

} // namespace

LuaState::LuaState() : m_core(std::make_shared<StateCore>()) {
    lua_State* L = luaL_newstate();
    if (!L) {
        Log::Error("Failed to create a Lua state: out of memory.");
        return;
    }
    lua_atpanic(L, Panic);
    m_core->L = L;
    // Must precede Protected, whose CallScope finds the core through the state.
    detail::SetCore(L, m_core.get());
    ScriptResult opened = Protected(OpenState, nullptr);
    if (opened)
        opened = Install(BuiltinBindings());
    // Construction does not throw for a failed open: the state is closed again, so callers see
    // IsOpen() false and later calls return the closed error.
    if (!opened) {
        Log::Error("Failed to open a Lua state: " + opened.Message());
        Close();
    }
}

// If Lua is still running, the CallScopes on the C++ stack keep the core alive and the outermost
// one finishes the close.
LuaState::~LuaState() {
    Close();
}

lua_State* LuaState::L() const {
    return m_core->L;
}

void LuaState::Close() {
    m_core->Close();
}

void LuaState::SetWatchdog(double seconds) {
    if (lua_State* L = m_core->L)
        detail::SetWatchdog(L, seconds);
}

void LuaState::SetLoader(ScriptLoader* loader) {
    m_core->loader = loader;
}

ScriptLoader* LuaState::Loader() const {
    return m_core->loader;
}

// Failures arrive in two ways: a Lua error makes lua_cpcall return non-zero with the error value
// on the stack, while a C++ exception lets it succeed and sets p.failed. In both cases the stack
// is left as it was found.
ScriptResult LuaState::Protected(void (*fn)(lua_State* L, void* context), void* context) {
    lua_State* L = m_core->L;
    if (!L)
        return Closed();
    detail::CallScope scope(L);
    int top = lua_gettop(L);
    ProtectedContext p{fn, context};
    if (lua_cpcall(L, ProtectedThunk, &p) != 0) {
        ScriptError error = detail::TakeError(L);
        lua_settop(L, top);
        return error;
    }
    if (p.failed)
        return ScriptError(p.message);
    return {};
}

// The pointer must not be null, as InstallInto dereferences it. The core takes ownership only
// after success and keeps the bindings until the Lua state has been closed.
ScriptResult LuaState::Install(std::shared_ptr<const Bindings> bindings) {
    InstallContext context{m_core.get(), bindings.get()};
    ScriptResult result = Protected(InstallInto, &context);
    if (result)
        m_core->bindings.push_back(std::move(bindings));
    return result;
}

ScriptResult LuaState::LoadJsonModules() {
    for (const char* name : {"cjson", "cjson.safe"}) {
        ScriptResult r = Require(name);
        if (!r)
            return r;
        // Require leaves the module's value on the stack; only its entry in package.loaded is
        // wanted here.
        lua_pop(m_core->L, 1);
    }
    return {};
}

ScriptResult LuaState::DoString(std::string_view code, std::string_view chunkName, int results) {
    lua_State* L = m_core->L;
    if (!L)
        return Closed();
    // A string_view need not end in a zero, which the chunk name passed to Lua must.
    std::string name(chunkName);
    if (LoadText(L, code.data(), code.size(), name.c_str()) != 0)
        return detail::TakeError(L);
    return detail::ProtectedCall(L, 0, results);
}

ScriptResult LuaState::DoFile(const std::string& fileName, int results) {
    lua_State* L = m_core->L;
    if (!L)
        return Closed();
    if (LoadScript(L, fileName.c_str()) != ReadStatus::Loaded)
        return detail::TakeError(L);
    return detail::ProtectedCall(L, 0, results);
}

// The suffix goes first, while its dot can still be told from a path separator: "Game/Player.lua"
// becomes "Game/Player", then "Game.Player". A name already in dotted form comes back unchanged.
std::string LuaState::ModuleName(std::string_view fileName) {
    if (fileName.ends_with(".lua"))
        fileName.remove_suffix(4);
    std::string name(fileName);
    std::ranges::replace(name, '/', '.');
    return name;
}

ScriptResult LuaState::Require(const std::string& moduleName) {
    lua_State* L = m_core->L;
    if (!L)
        return Closed();
    lua_getfield(L, LUA_REGISTRYINDEX, "shell.require");
    lua_pushlstring(L, moduleName.data(), moduleName.size());
    return detail::ProtectedCall(L, 1, 1);
}

ScriptResult LuaState::Call(int args, int results) {
    lua_State* L = m_core->L;
    if (!L)
        return Closed();
    return detail::ProtectedCall(L, args, results);
}

LuaRef LuaState::GetFunction(std::string_view dottedName) const {
    lua_State* L = m_core->L;
    if (!L)
        return {};
    SHELL_LUA_STACK(L, 0);
    lua_pushcfunction(L, ValueAtPath);
    lua_pushlstring(L, dottedName.data(), dottedName.size());
    if (lua_pcall(L, 1, 1, 0) != 0) { // a metamethod on the way raised: no function there
        lua_pop(L, 1);
        return {};
    }
    // Only real functions count; a table made callable by a metamethod gives an empty reference.
    // The reference holds its own registry slot, so popping the value does not affect it.
    LuaRef ref = lua_isfunction(L, -1) ? LuaRef::FromStack(L, -1) : LuaRef();
    lua_pop(L, 1);
    return ref;
}

ScriptResult LuaState::CollectGarbage() {
    // Goes through Protected because a full cycle can run finalizers, and so that a closed state
    // returns an error instead of being touched.
    return Protected([](lua_State* L, void*) { lua_gc(L, LUA_GCCOLLECT, 0); }, nullptr);
}

int LuaState::LiveReferenceCount() const {
    return m_core->L ? m_core->liveRefs : 0;
}

std::string LuaState::DumpApi() const {
    return script::DumpApi(m_core->bindings);
}

} // namespace engine::script
