// Renderer materials, sorting and registration.
#include "engine/render/Renderer.h"

#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SortingLayer.h"

#include <cmath>

namespace engine {

// Supplies what all renderers share: material slots, a private material copy on request, the
// sorting layer's value and world bounds for culling. Enabling and disabling move the renderer in
// and out of the render system's list, which cameras walk. The single-material accessors work on
// slot 0 alone.
SHELL_DEFINE_TYPE(Renderer) {
    type.Field("sharedMaterials", &Renderer::sharedMaterials);
    type.Field("sortingLayerName", &Renderer::sortingLayerName);
    type.Field("sortingOrder", &Renderer::sortingOrder);
    type.Field("castShadows", &Renderer::castShadows);
    type.Field("receiveShadows", &Renderer::receiveShadows);
}

Material* Renderer::SharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials[0].Get();
}

void Renderer::SetSharedMaterial(Material* material) {
    if (sharedMaterials.empty())
        sharedMaterials.emplace_back(material);
    else
        sharedMaterials[0] = material;
}

Material* Renderer::GetMaterial() {
    Material* shared = SharedMaterial();
    // Comparing with slot 0 matters: if another material was assigned since the last copy, that
    // one is copied afresh.
    if (m_instance.Get() && m_instance.Get() == shared)
        return shared;
    if (!shared)
        return nullptr;
    Material* copy = World::Current().Create<Material>(*shared);
    copy->SetName(shared->Name() + " (Instance)");
    m_instance = copy;
    SetSharedMaterial(copy);
    return copy;
}

int Renderer::SortingLayerValue() const {
    return SortingLayer::ValueOf(sortingLayerName);
}

void Renderer::OnEnable() {
    RenderSystem::Current().AddRenderer(this);
}

void Renderer::OnDisable() {
    // The service may be absent here, and then there is no list to leave.
    if (auto* system = World::Current().FindService<RenderSystem>())
        system->RemoveRenderer(this);
}

Bounds Renderer::TransformBounds(const Bounds& local) const {
    const Matrix4x4& m = transform().LocalToWorldMatrix();
    Vector3 c = m.MultiplyPoint3x4(local.center);
    Vector3 e;
    // Absolute values keep negative rotation terms from shrinking the box. Extents (2, 1, 1)
    // turned 90 degrees about z become (1, 2, 1).
    for (int row = 0; row < 3; ++row)
        e[row] = std::fabs(m(row, 0)) * local.extents.x + std::fabs(m(row, 1)) * local.extents.y +
                 std::fabs(m(row, 2)) * local.extents.z;
    Bounds out;
    out.center = c;
    out.extents = e;
    return out;
}

} // namespace engine
