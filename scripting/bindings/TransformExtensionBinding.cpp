// TransformExtension: the one-coordinate setters, called with the transform (or rectangle
// transform) first.
#include "engine/core/Transform.h"
#include "engine/script/ClassBuilder.h"
#include "engine/ui/RectTransform.h"
#include "scripting/TransformExtension.h"
#include "scripting/bindings/UtilityBindings.h"

namespace shell {

void OpenTransformExtensionBinding(engine::script::Bindings& bindings) {
    bindings.Static("", "TransformExtension")
        .StaticMethod("SetPosX", &TransformExtension::SetPosX)
        .StaticMethod("SetPosY", &TransformExtension::SetPosY)
        .StaticMethod("SetPosZ", &TransformExtension::SetPosZ)
        .StaticMethod("SetLocalPosX", &TransformExtension::SetLocalPosX)
        .StaticMethod("SetLocalPosY", &TransformExtension::SetLocalPosY)
        .StaticMethod("SetLocalPosZ", &TransformExtension::SetLocalPosZ)
        .StaticMethod("SetLocalScaleX", &TransformExtension::SetLocalScaleX)
        .StaticMethod("SetLocalScaleY", &TransformExtension::SetLocalScaleY)
        .StaticMethod("SetLocalScaleZ", &TransformExtension::SetLocalScaleZ)
        .StaticMethod("SetAnchoredPosX", &TransformExtension::SetAnchoredPosX)
        .StaticMethod("SetAnchoredPosY", &TransformExtension::SetAnchoredPosY)
        .StaticMethod("SetWidth", &TransformExtension::SetWidth)
        .StaticMethod("SetHeight", &TransformExtension::SetHeight);
}

} // namespace shell
