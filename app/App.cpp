// Every module, once: types and binding openers. A new module adds one line to each list.
#include "app/App.h"

#include "assets/AssetsTypes.h"
#include "assets/bindings/AssetsBindings.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/bindings/EngineBindings.h"
#include "launch/LaunchTypes.h"
#include "launch/bindings/LaunchBindings.h"
#include "platform/PlatformTypes.h"
#include "platform/bindings/PlatformBindings.h"
#include "scripting/LuaManager.h"
#include "scripting/ScriptingTypes.h"
#include "scripting/bindings/ScriptingBindings.h"
#include "storage/StorageTypes.h"
#include "storage/bindings/StorageBindings.h"
#include "toolkit/ToolkitTypes.h"
#include "toolkit/bindings/ToolkitBindings.h"
#include "update/UpdateTypes.h"
#include "update/bindings/UpdateBindings.h"

namespace shell {

// Builds the two things the rest of the program looks names up in: the registered types and the
// script classes that Lua sees. StartApp registers the types first, then hands the script host the
// shared list from AppBindings, which holds one set filled by the engine's opener and one filled
// by OpenAppBindings. Registration and opening follow the same module order, from platform to
// launch, so a new module takes the same place in both lists.
void RegisterAppTypes() {
    engine::RegisterEngineTypes();
    RegisterPlatformTypes();
    RegisterStorageTypes();
    RegisterScriptingTypes();
    RegisterAssetsTypes();
    RegisterUpdateTypes();
    RegisterToolkitTypes();
    RegisterLaunchTypes();
}

void OpenAppBindings(engine::script::Bindings& bindings) {
    OpenPlatformBindings(bindings);
    OpenStorageBindings(bindings);
    OpenScriptingBindings(bindings);
    OpenAssetsBindings(bindings);
    OpenUpdateBindings(bindings);
    OpenToolkitBindings(bindings);
    OpenLaunchBindings(bindings);
}

const std::vector<std::shared_ptr<const engine::script::Bindings>>& AppBindings() {
    // The lambda runs once, on the first call. Later calls return the same vector, so the
    // reference can be held for the rest of the program.
    static const std::vector<std::shared_ptr<const engine::script::Bindings>> all = [] {
        auto engineClasses = std::make_shared<engine::script::Bindings>();
        engine::script::OpenEngineBindings(*engineClasses);
        auto appClasses = std::make_shared<engine::script::Bindings>();
        OpenAppBindings(*appClasses);
        // Both sets are filled before they enter the list as pointers to const, so no class can be
        // added through the list afterwards.
        return std::vector<std::shared_ptr<const engine::script::Bindings>>{engineClasses, appClasses};
    }();
    return all;
}

void StartApp() {
    RegisterAppTypes();
    LuaManager::SetBindings(AppBindings());
}

} // namespace shell
