// The render-texture properties the canvas and mesh painters share: renderTexture binds the texture
// as "_RenderTex" of canvasMat, renderTexture2 as "_RenderTex" of canvasMat2, when those materials
// are set. Templates over the painters' fields of those names; main thread.
#pragma once

#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"

namespace shell {

template <class Painter> void AssignRenderTexture(Painter& painter, engine::RenderTexture* rt) {
    painter.m_rt = rt;
    if (painter.canvasMat)
        painter.canvasMat->SetTexture("_RenderTex", rt);
}

template <class Painter> void AssignRenderTexture2(Painter& painter, engine::RenderTexture* rt) {
    painter.m_rt2 = rt;
    if (painter.canvasMat2)
        painter.canvasMat2->SetTexture("_RenderTex", rt);
}

} // namespace shell
