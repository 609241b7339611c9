// The common part of the script bridge components.
#include "scripting/LuaBridge.h"

#include "engine/core/GameObject.h"
#include "scripting/AssetsRef.h"
#include "scripting/LuaManager.h"

namespace shell {

namespace {

// Holds what the script bridges share: turning message payloads into text, finding the manager and
// preparing Awake. A by-name message passes through PayloadText to the subclass's override, and a
// payload that is not text arrives as an empty string. BeginAwake comes before AssetsForAwake in a
// subclass's Awake.
std::string PayloadText(const std::any& payload) {
    if (const auto* s = std::any_cast<std::string>(&payload))
        return *s;
    if (const auto* s = std::any_cast<const char*>(&payload))
        return *s ? *s : "";
    if (const auto* s = std::any_cast<std::string_view>(&payload))
        return std::string(*s);
    return {};
}

} // namespace

SHELL_DEFINE_TYPE(LuaBridge) {
    type.Field("assetsRef", &LuaBridge::assetsRef)
        .Field("useRequireLua", &LuaBridge::useRequireLua)
        .Field("luaPath", &LuaBridge::luaPath);
}

LuaBridge::LuaBridge() {
    RegisterMessageHandler("CallLuaFun",
                           [this](const std::any& payload) { CallLuaFun(PayloadText(payload)); });
    RegisterMessageHandler("CSCallLuaFun",
                           [this](const std::any& payload) { CSCallLuaFun(PayloadText(payload)); });
}

// "ui/Shop" gives "Shop", a path without a slash is returned whole, and one ending in a slash
// gives an empty name.
std::string LuaBridge::FileNameOf(std::string_view luaPath) {
    size_t slash = luaPath.rfind('/');
    return std::string(slash == std::string_view::npos ? luaPath : luaPath.substr(slash + 1));
}

LuaManager* LuaBridge::InitedManager() {
    LuaManager* manager = LuaManager::InstanceOrNull();
    return manager && manager->Lua() && manager->Lua()->IsOpen() ? manager : nullptr;
}

LuaManager* LuaBridge::EnsureManager() {
    LuaManager* manager = LuaManager::Instance();
    return manager && manager->Lua() && manager->Lua()->IsOpen() ? manager : nullptr;
}

LuaManager* LuaBridge::BeginAwake() {
    // Runs before the path check, so even a bridge without a script starts the host.
    LuaManager* manager = EnsureManager();
    if (luaPath.empty())
        return nullptr;
    // Set even when the manager is null, so later events can still find the script's table by
    // name.
    _name = FileNameOf(luaPath);
    return manager;
}

AssetsRef* LuaBridge::AssetsForAwake() {
    if (AssetsRef* refs = assetsRef.Get())
        return refs;
    AssetsRef* refs = gameObject().GetComponent<AssetsRef>();
    if (!refs)
        refs = gameObject().AddComponent<AssetsRef>();
    assetsRef = engine::Handle<AssetsRef>(refs);
    return refs;
}

} // namespace shell
