// MathUtil: the strict rectangle intersection and the in-place normalising of a rectangle.
#include "engine/script/ClassBuilder.h"
#include "scripting/MathUtil.h"
#include "scripting/bindings/UtilityBindings.h"

namespace shell {

void OpenMathUtilBinding(engine::script::Bindings& bindings) {
    bindings.Static("", "MathUtil")
        .StaticMethod("Intersect", &MathUtil::Intersect)
        .StaticMethod("FlipNegative", [](engine::Rect& r) { MathUtil::FlipNegative(r); });
}

} // namespace shell
