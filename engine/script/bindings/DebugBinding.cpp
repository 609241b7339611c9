// Engine.Debug: script messages into the engine log at its three levels (any value, as text). Main thread.
#include "engine/log/Log.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/StateCore.h"
#include "engine/script/bindings/CoreBindings.h"

namespace engine::script {

namespace {

std::string Text(LuaAny v) {
    return detail::DescribeValue(v.L, v.index);
}

} // namespace

void OpenDebugBinding(Bindings& bindings) {
    // The second argument (a context object) is accepted and not used.
    bindings.Static("Engine", "Debug")
        .StaticMethod(
            "Log", [](LuaAny m) { Log::Info(Text(m)); }, [](LuaAny m, LuaAny) { Log::Info(Text(m)); })
        .StaticMethod(
            "LogWarning", [](LuaAny m) { Log::Warning(Text(m)); },
            [](LuaAny m, LuaAny) { Log::Warning(Text(m)); })
        .StaticMethod(
            "LogError", [](LuaAny m) { Log::Error(Text(m)); }, [](LuaAny m, LuaAny) { Log::Error(Text(m)); });
}

} // namespace engine::script
