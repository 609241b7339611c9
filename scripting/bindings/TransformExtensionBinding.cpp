// TransformExtension: the one-coordinate setters, as methods of Engine.Transform and
// Engine.UI.RectTransform (extensions of those classes: `t:SetPosX(1)`) and as functions of the
// table TransformExtension taking the transform (or rectangle transform) first.
#include "engine/core/Transform.h"
#include "engine/script/ClassBuilder.h"
#include "engine/ui/RectTransform.h"
#include "scripting/TransformExtension.h"
#include "scripting/bindings/UtilityBindings.h"

#include <utility>

namespace shell {

namespace {

using TransformSetter = void (*)(engine::Transform&, float);
using RectSetter = void (*)(engine::RectTransform&, float);

// Offers each one-coordinate setter to scripts in two forms from a single table row. The binding
// function walks this table and the one for rectangles, registering every name both as a static
// function and as a method. One plain function pointer fits both, since t:SetPosX(1) and
// TransformExtension.SetPosX(t, 1) pass the same arguments.
constexpr std::pair<const char*, TransformSetter> kTransformSetters[] = {
    {"SetPosX", &TransformExtension::SetPosX},
    {"SetPosY", &TransformExtension::SetPosY},
    {"SetPosZ", &TransformExtension::SetPosZ},
    {"SetLocalPosX", &TransformExtension::SetLocalPosX},
    {"SetLocalPosY", &TransformExtension::SetLocalPosY},
    {"SetLocalPosZ", &TransformExtension::SetLocalPosZ},
    {"SetLocalScaleX", &TransformExtension::SetLocalScaleX},
    {"SetLocalScaleY", &TransformExtension::SetLocalScaleY},
    {"SetLocalScaleZ", &TransformExtension::SetLocalScaleZ},
};

// Kept apart from the table above because these setters take a RectTransform, so their pointers
// have another type.
constexpr std::pair<const char*, RectSetter> kRectSetters[] = {
    {"SetAnchoredPosX", &TransformExtension::SetAnchoredPosX},
    {"SetAnchoredPosY", &TransformExtension::SetAnchoredPosY},
    {"SetWidth", &TransformExtension::SetWidth},
    {"SetHeight", &TransformExtension::SetHeight},
};

} // namespace

// Names from both tables land in the same static table, so a new row needs a name that neither
// table uses yet.
void OpenTransformExtensionBinding(engine::script::Bindings& bindings) {
    auto statics = bindings.Static("", "TransformExtension");
    auto transform = bindings.Class<engine::Transform>("Engine");
    for (auto [name, setter] : kTransformSetters) {
        statics.StaticMethod(name, setter);
        transform.Method(name, setter);
    }
    auto rect = bindings.Class<engine::RectTransform>("Engine.UI");
    for (auto [name, setter] : kRectSetters) {
        statics.StaticMethod(name, setter);
        rect.Method(name, setter);
    }
}

} // namespace shell
