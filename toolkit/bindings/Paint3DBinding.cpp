// PlumeUtils.Paint3D (and its PaintType): settings as reflected fields, properties and operations.
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/script/ClassBuilder.h"
#include "toolkit/bindings/PaintingBindings.h"
#include "toolkit/painting/Paint3D.h"

#include <optional>

namespace shell {

using engine::Camera;
using engine::Material;
using engine::RenderTexture;
using engine::Texture;
using engine::Vector3;

// Makes Paint3D scriptable, with PaintType nested in the class. State is reached through getter
// and setter pairs, and the painting calls are forwarded to the component, with ClickDraw alone
// filling in a value that the script left out.
void OpenPaint3DBinding(engine::script::Bindings& bindings) {
    using T = Paint3D::PaintType;
    // isInited has no setter, so scripts can only read it. &Paint3D::RenderTexture is the getter,
    // while RenderTexture* in the lambdas is the engine type, because this function stands outside
    // the class. ResetCanvas passes rt on even when it is null, unlike the Painter binding, which
    // puts the painter's own texture in its place.
    bindings.Class<Paint3D>("PlumeUtils")
        .Enum<T>("PaintType", {{"Scribble", T::Scribble},
                               {"DrawLine", T::DrawLine},
                               {"DrawColorfulLine", T::DrawColorfulLine},
                               {"None", T::None}})
        .Property("sourceTex", &Paint3D::SourceTex, &Paint3D::SetSourceTex)
        .Property("renderTexture", &Paint3D::RenderTexture, &Paint3D::SetRenderTexture)
        .Property("renderTexture2", &Paint3D::RenderTexture2, &Paint3D::SetRenderTexture2)
        .Property("isInited", &Paint3D::IsInited)
        .Property("isErase", &Paint3D::IsErase, &Paint3D::SetIsErase)
        .Method("Init", &Paint3D::Init)
        .Method("Drawing", [](Paint3D& p, Vector3 pos, Camera* camera,
                              Material* canvasMaterial) { p.Drawing(pos, camera, canvasMaterial); })
        .Method("Drawing2",
                [](Paint3D& p, Vector3 uv, Material* canvasMaterial) { p.Drawing2(uv, canvasMaterial); })
        .Method("ClickDraw",
                [](Paint3D& p, Vector3 pos, Camera* camera, Texture* pen, std::optional<float> penScale,
                   Material* drawMat, RenderTexture* rt) {
                    // An omitted penScale means 1, the pen at its unscaled size; the pointer
                    // arguments go through as received.
                    p.ClickDraw(pos, camera, pen, penScale.value_or(1.0f), drawMat, rt);
                })
        .Method("EndDraw", &Paint3D::EndDraw)
        .Method("DrawRT2OtherRT", [](Paint3D& p, RenderTexture* rt, RenderTexture* other,
                                     Material* drawMat) { p.DrawRT2OtherRT(rt, other, drawMat); })
        .Method("ShowTexture", &Paint3D::ShowTexture)
        .Method("ClearCanvas", [](Paint3D& p, RenderTexture* rt) { p.ClearCanvas(rt); })
        .Method("ResetCanvas", [](Paint3D& p, RenderTexture* rt) { p.ResetCanvas(rt); });
}

} // namespace shell
