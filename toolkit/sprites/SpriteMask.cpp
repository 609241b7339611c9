// The clip rectangles of the two sprite masks.
#include "toolkit/sprites/SpriteMask.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

#include <algorithm>

namespace shell {

using engine::Vector3;

SHELL_DEFINE_TYPE(SpriteMask) {
    type.Field("maskType", &SpriteMask::maskType).Field("maskSize", &SpriteMask::maskSize);
    type.Field("maskMaterials", &SpriteMask::maskMaterials).Field("updateAlways", &SpriteMask::updateAlways);
    type.Field("m_ClipRect", &SpriteMask::m_ClipRect);
}

SHELL_DEFINE_TYPE(SpriteMask2) {
    type.Field("maskSize", &SpriteMask2::maskSize).Field("maskRenderer", &SpriteMask2::maskRenderer);
    type.Field("updateAlways", &SpriteMask2::updateAlways).Field("m_ClipRect", &SpriteMask2::m_ClipRect);
}

// maskSize.x and y give the rectangle's lower corner, not its centre: the default {0, 0, 1, 1}
// runs from the mask's origin to (1, 1). Only these two opposite corners are transformed, so they
// remain the ends of a diagonal rather than world-aligned bounds, and a quarter turn about Z can
// put the second at (-1, 1).
std::pair<Vector3, Vector3> MaskCorners(engine::Transform& mask, engine::Rect& maskSize) {
    maskSize.width = std::max(maskSize.width, 0.0001f);
    maskSize.height = std::max(maskSize.height, 0.0001f);
    return {mask.TransformPoint({maskSize.x, maskSize.y, 0}),
            mask.TransformPoint({maskSize.x + maskSize.width, maskSize.y + maskSize.height, 0})};
}

void SpriteMask::LateUpdate() {
    if (updateAlways)
        UpdateClip();
}

void SpriteMask::UpdateClip() {
    if (maskMaterials.empty())
        return;
    auto [c0, c1] = MaskCorners(transform(), maskSize);
    // Packed as first corner x, y, then opposite corner x, y; the corners' z is dropped.
    m_ClipRect = {c0.x, c0.y, c1.x, c1.y};
    for (const auto& material : maskMaterials)
        if (material) {
            material->SetFloat("_MaskType", float(maskType));
            material->SetVector("_MaskClip", m_ClipRect);
        }
}

void SpriteMask2::LateUpdate() {
    if (updateAlways)
        UpdateClip();
}

void SpriteMask2::UpdateClip() {
    if (maskRenderer.empty())
        return;
    auto [w0, w1] = MaskCorners(transform(), maskSize);
    for (const auto& handle : maskRenderer) {
        engine::Renderer* renderer = handle.Get();
        if (!renderer || !renderer->SharedMaterial())
            continue;
        engine::Transform& local = renderer->transform();
        Vector3 c0 = local.InverseTransformPoint(w0), c1 = local.InverseTransformPoint(w1);
        // Overwritten for each renderer, so after the loop the field holds the rectangle in the
        // space of the last one handled.
        m_ClipRect = {c0.x, c0.y, c1.x, c1.y};
        // With the mask at Z 30 and the renderer at Z 50, both otherwise unrotated, the difference
        // is 20 and "_Rotation" becomes -20.
        Vector3 turn = transform().InverseTransformDirection(local.EulerAngles() - transform().EulerAngles());
        // The block is shared by the whole loop, so it is loaded from this renderer first; the
        // properties the renderer already had then survive the write back.
        renderer->GetPropertyBlock(_block);
        _block.SetFloat("_Rotation", -turn.z);
        _block.SetVector("_MaskClip", m_ClipRect);
        renderer->SetPropertyBlock(_block);
    }
}

} // namespace shell
