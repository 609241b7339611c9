// PlumeUtils.RenderTexturePainter (and its PaintType): settings as reflected fields, the properties
// with their side effects, and the operations.
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/script/ClassBuilder.h"
#include "toolkit/bindings/PaintingBindings.h"
#include "toolkit/painting/RenderTexturePainter.h"

#include <optional>

namespace shell {

using engine::Camera;
using engine::Material;
using engine::RenderTexture;
using engine::Texture;
using engine::Vector3;

// Makes RenderTexturePainter usable from scripts by describing its enum, properties and operations
// to the class builder in one chain. Nothing is painted here: a script's call or assignment is
// forwarded to the painter through member pointers, so it takes the same path as a native call.
// Small lambdas step in where a script may leave out an argument; they unwrap the optional, fill
// in a fixed value and make the native call.
void OpenRenderTexturePainterBinding(engine::script::Bindings& bindings) {
    using P = RenderTexturePainter;
    using T = P::PaintType;
    // PaintType is chained onto the class and so belongs to the painter. Properties with a getter
    // and a setter can be assigned; renderTexture, isInited, penMat and canvasMat have a getter
    // alone, so scripts can read but not replace them.
    bindings.Class<P>("PlumeUtils")
        .Enum<T>("PaintType", {{"Scribble", T::Scribble},
                               {"DrawLine", T::DrawLine},
                               {"DrawColorfulLine", T::DrawColorfulLine},
                               {"None", T::None}})
        .Property("sortingLayerName", &P::SortingLayerName, &P::SetSortingLayerName)
        .Property("sortingOrder", &P::SortingOrder, &P::SetSortingOrder)
        .Property("canvasWidth", &P::CanvasWidth, &P::SetCanvasWidth)
        .Property("canvasHeight", &P::CanvasHeight, &P::SetCanvasHeight)
        .Property("canvasColor", &P::CanvasColor, &P::SetCanvasColor)
        .Property("canvasAlpha", &P::CanvasAlpha, &P::SetCanvasAlpha)
        .Property("sourceTexture", &P::SourceTexture, &P::SetSourceTexture)
        .Property("maskTexture", &P::MaskTexture, &P::SetMaskTexture)
        .Property("paintShader", &P::PaintShader, &P::SetPaintShader)
        .Property("scribbleShader", &P::ScribbleShader, &P::SetScribbleShader)
        .Property("penColor", &P::PenColor, &P::SetPenColor)
        .Property("isErase", &P::IsErase, &P::SetIsErase)
        .Property("renderTexture", &P::RenderTexture)
        .Property("isInited", &P::IsInited)
        .Property("penMat", &P::PenMat)
        .Property("canvasMat", &P::CanvasMat)
        .Method("Init", &P::Init)
        .Method("ClickDraw",
                [](P& p, Vector3 pos, Camera* camera, Texture* pen, std::optional<float> penScale,
                   Material* drawMat, RenderTexture* rt) {
                    // Only a missing penScale becomes 1; an explicit 0 is passed on as 0.
                    p.ClickDraw(pos, camera, pen, penScale.value_or(1.0f), drawMat, rt);
                })
        .Method("Drawing",
                [](P& p, Vector3 pos, Camera* camera, std::optional<bool> drawOutside) {
                    // A script that omits drawOutside gets false.
                    p.Drawing(pos, camera, drawOutside.value_or(false));
                })
        .Method("EndDraw", &P::EndDraw)
        .Method("ResetCanvas", &P::ResetCanvas)
        .Method("ClearCanvas", &P::ClearCanvas)
        .Method("ShowScribbleComplete", &P::ShowScribbleComplete)
        .Method("CreateMat",
                [](P& p, engine::Shader* shader, engine::Color c, int src, int dst,
                   std::optional<float> alpha, std::optional<float> cutoff) {
                    // The two trailing arguments are filled independently: with alpha given as 0.5
                    // and cutoff omitted, the call receives 0.5 and 0.
                    return p.CreateMat(shader, c, src, dst, alpha.value_or(1.0f), cutoff.value_or(0.0f));
                })
        .Method("Dispose", &P::Dispose);
}

} // namespace shell
