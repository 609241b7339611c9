// InputUtil: the scripts' isOnUI switch and the UI hit tests.
#include "engine/script/ClassBuilder.h"
#include "engine/ui/Canvas.h"
#include "scripting/InputUtil.h"
#include "scripting/bindings/UtilityBindings.h"

namespace shell {

// Exposes InputUtil to scripts. The isOnUI property reads and writes the native static directly,
// so both sides see one value, and IsPointerOverGameObject has two forms, one without arguments
// and one taking a canvas and a position.
void OpenInputUtilBinding(engine::script::Bindings& bindings) {
    bindings.Static("", "InputUtil")
        .StaticProperty(
            "isOnUI", [] { return InputUtil::isOnUI; }, [](bool on) { InputUtil::isOnUI = on; })
        .StaticMethod("CheckMouseOnUI", &InputUtil::CheckMouseOnUI)
        .StaticMethod(
            "IsPointerOverGameObject", [] { return InputUtil::IsPointerOverGameObject(); },
            [](engine::Canvas* canvas, engine::Vector2 position) {
                return InputUtil::IsPointerOverGameObject(canvas, position);
            });
}

} // namespace shell
