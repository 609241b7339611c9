// PlumeUtils.Painter (and PlumeUtils.Painter.PaintType) and PlumeUtils.ResizePainterQuad. The
// settings are the reflected fields; properties and operations as the component declares them.
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/script/ClassBuilder.h"
#include "toolkit/bindings/PaintingBindings.h"
#include "toolkit/painting/Painter.h"
#include "toolkit/painting/ResizePainterQuad.h"

#include <optional>

namespace shell {

using engine::Camera;
using engine::Material;
using engine::RenderTexture;
using engine::Texture;
using engine::Vector3;

// Makes Painter scriptable, including its nested PaintType, and registers ResizePainterQuad beside
// it. Most entries forward directly to the component; the lambdas for Drawing and ClickDraw
// replace omitted optional arguments, and the one for ResetCanvas replaces a null texture.
void OpenPainterBinding(engine::script::Bindings& bindings) {
    using T = Painter::PaintType;
    // renderTexWidth, renderTexHeight and isInited have no setter and are read-only for scripts.
    // ResetCanvas with a null texture falls back to the painter's own RenderTexture(), so a script
    // can reset the main canvas without fetching it first. ClearCanvas has no such fallback here
    // and hands the null to the component.
    bindings.Class<Painter>("PlumeUtils")
        .Enum<T>("PaintType", {{"Scribble", T::Scribble},
                               {"ScribbleOverlay", T::ScribbleOverlay},
                               {"DrawLine", T::DrawLine},
                               {"DrawColorfulLine", T::DrawColorfulLine},
                               {"None", T::None}})
        .Property("sourceTex", &Painter::SourceTex, &Painter::SetSourceTex)
        .Property("renderTexture", &Painter::RenderTexture, &Painter::SetRenderTexture)
        .Property("renderTexture2", &Painter::RenderTexture2, &Painter::SetRenderTexture2)
        .Property("renderTexWidth", &Painter::RenderTexWidth)
        .Property("renderTexHeight", &Painter::RenderTexHeight)
        .Property("isInited", &Painter::IsInited)
        .Property("penColor", &Painter::PenColor, &Painter::SetPenColor)
        .Property("isErase", &Painter::IsErase, &Painter::SetIsErase)
        .Method("Init", &Painter::Init)
        .Method("Drawing",
                [](Painter& p, Vector3 pos, Camera* camera, RenderTexture* rt,
                   std::optional<bool> drawOutside, std::optional<bool> posIsUV) {
                    // Both flags default to false, so a call with just pos, camera and rt does not
                    // draw outside and does not treat pos as a UV coordinate.
                    p.Drawing(pos, camera, rt, drawOutside.value_or(false), posIsUV.value_or(false));
                })
        .Method("ClickDraw",
                [](Painter& p, Vector3 pos, Camera* camera, Texture* pen, std::optional<float> penScale,
                   Material* drawMat, RenderTexture* rt, std::optional<bool> posIsUV) {
                    // posIsUV has the same default as in Drawing, so the two calls read an
                    // identical pos alike; penScale falls back to 1.
                    p.ClickDraw(pos, camera, pen, penScale.value_or(1.0f), drawMat, rt,
                                posIsUV.value_or(false));
                })
        .Method("EndDraw", &Painter::EndDraw)
        .Method("DrawRT2OtherRT", [](Painter& p, RenderTexture* rt, RenderTexture* other,
                                     Material* drawMat) { p.DrawRT2OtherRT(rt, other, drawMat); })
        .Method("ResetCanvas",
                [](Painter& p, RenderTexture* rt) { p.ResetCanvas(rt ? rt : p.RenderTexture()); })
        .Method("ClearCanvas", [](Painter& p, RenderTexture* rt) { p.ClearCanvas(rt); })
        .Method("ShowTexture", &Painter::ShowTexture)
        .Method("ShowScribbleComplete", &Painter::ShowScribbleComplete);
    // Registered without listed members; this entry only makes the type known to scripts.
    bindings.Class<ResizePainterQuad>("PlumeUtils");
}

} // namespace shell
