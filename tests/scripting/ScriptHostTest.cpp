// The script host test fixture.
#include "tests/scripting/ScriptHostTest.h"

#include "engine/bundle/BundleWriter.h"
#include "engine/io/Folders.h"
#include "engine/script/Bindings.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/LuaState.h"
#include "engine/script/bindings/EngineBindings.h"
#include "platform/PlatformTypes.h"
#include "scripting/LuaManager.h"
#include "scripting/ScriptingTypes.h"
#include "scripting/bindings/ScriptingBindings.h"

#include <fstream>
#include <lua.hpp>
#include <sstream>

namespace shelltest {

namespace {

// Prepares everything a script test needs and gives it short ways to run Lua. StartScriptHost
// registers the types and hands the bindings to LuaManager; the Install methods write script
// bundles to disk for the host to load. Eval, Number and Run then work on the Lua state owned by
// the running manager. Bundles therefore have to be written before the manager loads them.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

const std::vector<std::shared_ptr<const engine::script::Bindings>>& StartScriptHost() {
    engine::RegisterEngineTypes();
    shell::RegisterPlatformTypes();
    shell::RegisterScriptingTypes();
    // Built on the first call and shared by later ones, after the types are registered. The engine
    // set comes first in the list, so host declarations are added on top of the engine's classes.
    static const std::vector<std::shared_ptr<const engine::script::Bindings>> bindings = [] {
        auto engineClasses = std::make_shared<engine::script::Bindings>();
        engine::script::OpenEngineBindings(*engineClasses);
        auto hostClasses = std::make_shared<engine::script::Bindings>();
        shell::OpenScriptingBindings(*hostClasses);
        return std::vector<std::shared_ptr<const engine::script::Bindings>>{engineClasses, hostClasses};
    }();
    shell::LuaManager::SetBindings(bindings);
    return bindings;
}

ScriptHostTest::ScriptHostTest() {
    StartScriptHost();
}

std::filesystem::path ScriptHostTest::DataRoot() const {
    return engine::AppFolders::StreamingAssetsPath();
}

std::filesystem::path ScriptHostTest::PersistentRoot() const {
    return engine::AppFolders::PersistentDataPath();
}

void ScriptHostTest::WriteLuaBundle(const std::string& key, const Scripts& scripts,
                                    std::filesystem::path root) {
    // An empty root means the streaming assets folder. Key "lua_misc" ends up as
    // lua/lua_misc.shell3d below the root, and a script "Main.lua" is stored in its bundle as
    // "Main.lua.bytes".
    if (root.empty())
        root = DataRoot();
    engine::BundleWriter writer(key + ".shell3d");
    std::string error;
    for (auto& [file, text] : scripts)
        ASSERT_TRUE(writer.Add(file + ".bytes", "TextAsset", std::string_view(text), "", error)) << error;
    ASSERT_TRUE(writer.Write(root / "lua" / (key + ".shell3d"), error)) << error;
}

void ScriptHostTest::InstallSupport() {
    for (const char* key : {"lua", "lua_system", "lua_misc"}) {
        Scripts scripts;
        std::filesystem::path folder = SourceDir() / "sample" / "lua" / key;
        for (auto& entry : std::filesystem::recursive_directory_iterator(folder))
            if (entry.is_regular_file())
                scripts.emplace_back(std::filesystem::relative(entry.path(), folder).string(),
                                     ReadText(entry.path()));
        WriteLuaBundle(key, scripts);
    }
}

void ScriptHostTest::InstallHost(const std::string& mainScript) {
    InstallSupport();
    WriteLuaBundle("lua_comm", {{"Main.lua", mainScript}});
}

shell::LuaManager& ScriptHostTest::Host() {
    return *shell::LuaManager::Instance();
}

lua_State* ScriptHostTest::L() {
    return Host().Lua()->L();
}

// Reports problems as text instead of failing the test, so a test can compare against "<closed>"
// once the Lua state is gone.
std::string ScriptHostTest::Eval(const std::string& expression) {
    engine::script::LuaState* state = Host().Lua();
    if (!state)
        return "<closed>";
    // Wrapping in tostring turns nil and booleans into strings; lua_tostring alone would return a
    // null pointer for them.
    engine::script::ScriptResult r = state->DoString("return tostring(" + expression + ")", "=eval", 1);
    if (!r)
        return "<error: " + r.Message() + ">";
    // Copied before the pop, because Lua guarantees the character pointer only while the value is
    // on the stack. The pop leaves the stack as it was before the call.
    std::string value = lua_tostring(state->L(), -1);
    lua_pop(state->L(), 1);
    return value;
}

double ScriptHostTest::Number(const std::string& expression) {
    engine::script::LuaState* state = Host().Lua();
    engine::script::ScriptResult r = state->DoString("return " + expression, "=eval", 1);
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value. The -1 below only lets the caller continue after the recorded failure.
    EXPECT_TRUE(r.Ok()) << r.Message();
    if (!r)
        return -1;
    // A result that cannot be converted, such as nil, reads as 0 without an error.
    double value = lua_tonumber(state->L(), -1);
    lua_pop(state->L(), 1);
    return value;
}

void ScriptHostTest::Run(const std::string& code) {
    engine::script::ScriptResult r = Host().Lua()->DoString(code, "=test");
    ASSERT_TRUE(r.Ok()) << r.Message();
}

} // namespace shelltest
