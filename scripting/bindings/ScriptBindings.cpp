// The bindings of every Lua state, built once.
#include "scripting/bindings/ScriptBindings.h"

#include "engine/script/Bindings.h"
#include "engine/script/bindings/AudioBindings.h"
#include "engine/script/bindings/CoreBindings.h"
#include "engine/script/bindings/InputBindings.h"
#include "engine/script/bindings/PhysicsBindings.h"
#include "engine/script/bindings/RenderBindings.h"
#include "engine/script/bindings/TweenBindings.h"
#include "engine/script/bindings/UiBindings.h"
#include "scripting/bindings/UtilityBindings.h"

namespace shell {

// Gathers the bindings into two sets, engine and app, and hands them out as one shared list.
// ScriptBindings fills both sets on its first call, using OpenAppBindings for the second, and
// later calls return the same vector.
void OpenAppBindings(engine::script::Bindings& bindings) {
    OpenLuaManagerBinding(bindings);
    OpenBridgeBindings(bindings);
    OpenUtilityBindings(bindings);
}

const std::vector<std::shared_ptr<const engine::script::Bindings>>& ScriptBindings() {
    // A function-local static runs its initialiser once; if an opener throws, nothing is kept and
    // the next call starts again. The returned reference stays valid until static destruction.
    static const std::vector<std::shared_ptr<const engine::script::Bindings>> all = [] {
        auto engineClasses = std::make_shared<engine::script::Bindings>();
        engine::script::OpenCoreBindings(*engineClasses);
        engine::script::OpenAudioBindings(*engineClasses);
        engine::script::OpenPhysicsBindings(*engineClasses);
        engine::script::OpenTweenBindings(*engineClasses);
        engine::script::OpenUiBindings(*engineClasses);
        engine::script::OpenRenderBindings(*engineClasses);
        engine::script::OpenInputBindings(*engineClasses);
        auto appClasses = std::make_shared<engine::script::Bindings>();
        OpenAppBindings(*appClasses);
        // The pointers become pointers to const here, so the sets can't be changed through the
        // list.
        return std::vector<std::shared_ptr<const engine::script::Bindings>>{engineClasses, appClasses};
    }();
    return all;
}

} // namespace shell
