// Engine.Renderer: materials (shared, or the renderer's own copy made on first read of `material`),
// world bounds and visibility. Sorting, shared materials and shadow flags are reflected fields.
// Main thread.
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/RenderBindings.h"

namespace engine::script {

namespace {

// A renderer with nothing to draw has empty bounds at its object's position.
Bounds WorldBounds(const Renderer& r) {
    Bounds bounds;
    if (!r.GetWorldBounds(bounds))
        bounds = Bounds(r.transform().Position(), Vector3::Zero());
    return bounds;
}

} // namespace

void OpenRenderRendererBinding(Bindings& bindings) {
    bindings.Class<Renderer>("Engine")
        .Property("material", &Renderer::GetMaterial, &Renderer::SetSharedMaterial)
        .Property("sharedMaterial", &Renderer::SharedMaterial, &Renderer::SetSharedMaterial)
        .Property("bounds", &WorldBounds)
        .Property("isVisible", &Renderer::IsVisible);
}

} // namespace engine::script
