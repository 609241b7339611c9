// Test fixture of the script host: a fresh engine world (EngineTest) whose data root holds Lua
// bundles written by the test with the bundle writer, the sample app's support scripts packed the
// way shellpack packs them, and helpers to start the host and evaluate Lua in its state.
#pragma once

#include "tests/support/EngineTest.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct lua_State;

namespace engine::script {
class Bindings;
}

namespace shell {
class LuaManager;
}

namespace shelltest {

using Scripts = std::vector<std::pair<std::string, std::string>>; // file in the bundle folder, text

// The script host as the composition root sets it up, with the modules up to the host: registers
// the types of the engine, the platform and the host, and gives the host the engine's and its own
// class bindings (also returned, for states a test makes itself).
const std::vector<std::shared_ptr<const engine::script::Bindings>>& StartScriptHost();

class ScriptHostTest : public EngineTest {
protected:
    ScriptHostTest();

    // The data root off a device (the package's streaming assets) and the persistent data folder.
    std::filesystem::path DataRoot() const;
    std::filesystem::path PersistentRoot() const;

    // Writes root/lua/<key>.shell3d holding each script as the text asset "<file>.bytes".
    void WriteLuaBundle(const std::string& key, const Scripts& scripts, std::filesystem::path root = {});
    // Packs the sample app's support bundles (lua, lua_system, lua_misc) into the data root.
    void InstallSupport();
    // The support bundles and a main script ("Comm/Main.lua") with this text.
    void InstallHost(const std::string& mainScript);

    // LuaManager::Instance().
    shell::LuaManager& Host();
    lua_State* L();
    // tostring(expression) evaluated in the host's state ("<error: ...>" when it raises).
    std::string Eval(const std::string& expression);
    double Number(const std::string& expression);
    void Run(const std::string& code);
};

} // namespace shelltest
