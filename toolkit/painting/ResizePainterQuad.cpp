// PlumeUtils.ResizePainterQuad.
#include "toolkit/painting/ResizePainterQuad.h"

#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "toolkit/painting/PaintQuad.h"
#include "toolkit/painting/Painter.h"

namespace shell {

// Builds one quad from the Painter's render-texture width and height and gives the same mesh to
// the filter and any collider, so the drawn and the hit shape agree.
SHELL_DEFINE_TYPE(ResizePainterQuad) {
    type.Field("_mesh", &ResizePainterQuad::_mesh);
}

void ResizePainterQuad::ReiszeMesh() {
    auto* painter = GetComponent<Painter>();
    auto* filter = GetComponent<engine::MeshFilter>();
    // A _mesh already set, even through the registered field, is kept.
    if (!painter || !filter || _mesh)
        return;
    _mesh = CreatePaintQuad(painter->RenderTexWidth(), painter->RenderTexHeight());
    filter->sharedMesh = _mesh.Get();
    if (auto* collider = GetComponent<engine::MeshCollider>())
        collider->sharedMesh = _mesh.Get();
}

} // namespace shell
