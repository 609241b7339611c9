// Engine.LayerMask: layer names and the masks of named layers (masks are plain integers). Main thread.
#include "engine/physics/LayerMask.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/PhysicsBindings.h"

#include <optional>

namespace engine::script {

namespace {

using Name = std::optional<std::string>;

// GetMask("A", "B", ...): up to eight names (a table takes any number).
int GetMask(std::string first, Name n2, Name n3, Name n4, Name n5, Name n6, Name n7, Name n8) {
    std::vector<std::string> names{std::move(first)};
    for (Name* n : {&n2, &n3, &n4, &n5, &n6, &n7, &n8})
        if (*n)
            names.push_back(std::move(**n));
    return LayerMask::GetMask(names);
}

} // namespace

void OpenLayerMaskBinding(Bindings& bindings) {
    bindings.Static("Engine", "LayerMask")
        .StaticMethod("GetMask", &GetMask,
                      [](const std::vector<std::string>& names) { return LayerMask::GetMask(names); })
        .StaticMethod("NameToLayer", &LayerMask::NameToLayer)
        .StaticMethod("LayerToName", &LayerMask::LayerToName);
}

} // namespace engine::script
