// The source of script text for `require`, `dofile`, `loadfile` and LuaState::DoFile. The host sets
// one (the app's loader reads scripts out of asset bundles). Called on the main thread.
#pragma once

#include <optional>
#include <string>

namespace engine::script {

class ScriptLoader {
public:
    virtual ~ScriptLoader() = default;
    // The text of a script by file name ("Comm/Main.lua"; `require "a.b"` asks for "a/b.lua"), or
    // nothing when there is no such script.
    virtual std::optional<std::string> ReadFile(const std::string& fileName) = 0;
};

} // namespace engine::script
