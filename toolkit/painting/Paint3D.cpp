// PlumeUtils.Paint3D: initialisation, the eraser table, raycast strokes and stamps, clearing.
#include "toolkit/painting/Paint3D.h"

#include "engine/log/Log.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "toolkit/painting/TouchLocation.h"

namespace shell {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

// Paints on a mesh by turning a screen touch into the texture coordinate of a raycast hit and
// drawing there into a render texture. Init creates the textures and binds them to the canvas
// materials, and stroke drawing does nothing until it has succeeded. Drawing and Drawing2 both end
// in StrokeAt, which hands m_stroke to StrokeStep so that successive points form one stroke until
// EndDraw or a missed ray closes it. ClickDraw stands apart: it places a single stamp and leaves
// m_stroke untouched.
SHELL_DEFINE_TYPE(Paint3D) {
    type.Field("paintType", &Paint3D::paintType);
    type.Field("useVectorGraphic", &Paint3D::useVectorGraphic);
    type.Field("m_renderTexMipmap", &Paint3D::m_renderTexMipmap);
    type.Field("m_sourceTex", &Paint3D::m_sourceTex);
    type.Field("m_renderTexWidth", &Paint3D::m_renderTexWidth);
    type.Field("m_renderTexHeight", &Paint3D::m_renderTexHeight);
    type.Field("m_penColor", &Paint3D::m_penColor);
    type.Field("brushScale", &Paint3D::brushScale);
    type.Field("drawLerpDamp", &Paint3D::drawLerpDamp);
    type.Field("m_isEraser", &Paint3D::m_isEraser);
    type.Field("paintColorful", &Paint3D::paintColorful);
    type.Field("colorChangeRate", &Paint3D::colorChangeRate);
    type.Field("isAutoInit", &Paint3D::isAutoInit);
    type.Field("isAutoDestroy", &Paint3D::isAutoDestroy);
    type.Field("isShowSource", &Paint3D::isShowSource);
    type.Field("penMat", &Paint3D::penMat);
    type.Field("canvasMat", &Paint3D::canvasMat);
    type.Field("canvasMat2", &Paint3D::canvasMat2);
    type.Field("m_rt", &Paint3D::m_rt);
    type.Field("m_rt2", &Paint3D::m_rt2);
    type.Field("m_Collider", &Paint3D::m_Collider);
}

void Paint3D::Start() {
    if (!m_Collider)
        m_Collider = GetComponent<engine::MeshCollider>();
    // Without a collider the automatic Init is skipped as well; a direct call to Init still works,
    // since Init does not look at the collider.
    if (!m_Collider) {
        engine::Log::Error("MeshCollider 不能为null!");
        return;
    }
    if (isAutoInit)
        Init();
}

engine::RenderTexture* Paint3D::CreateRenderTexture() const {
    return CreateCanvasTexture(m_renderTexWidth, m_renderTexHeight, m_renderTexMipmap,
                               int(engine::FilterMode::Bilinear));
}

void Paint3D::Init() {
    if (m_inited)
        return;
    if (!m_sourceTex) {
        engine::Log::Error("m_sourceTex 不能为null!");
        return;
    }
    // Set only after the source check, so a call that failed for lack of m_sourceTex can be
    // repeated once the texture is there.
    m_inited = true;
    // The presence of canvasMat2, not paintType, selects the two-texture setup: canvasMat shows
    // m_rt as its main texture, while canvasMat2 combines the source picture with m_rt2.
    if (canvasMat2) {
        if (!m_rt)
            m_rt = CreateRenderTexture();
        if (canvasMat)
            canvasMat->SetMainTexture(m_rt.Get());
        // An m_rt2 assigned beforehand keeps its content; only one created here is cleared.
        if (!m_rt2) {
            m_rt2 = CreateRenderTexture();
            ClearCanvas(m_rt2.Get());
        }
        canvasMat2->SetTexture("_SourceTex", m_sourceTex.Get());
        canvasMat2->SetTexture("_RenderTex", m_rt2.Get());
        // This setup fixes the pen's blend pair directly, so m_isEraser has no say in it here,
        // unlike in the branch below.
        if (penMat)
            SetPenBlend(*penMat, 5, 10);
        SetPenBlend(*canvasMat2, 1, 0);
    } else {
        if (!m_rt)
            m_rt = CreateRenderTexture();
        if (canvasMat)
            canvasMat->SetTexture("_RenderTex", m_rt.Get());
        ApplyPenBlend();
    }
    // Both paths overwrite m_rt, so content it held before Init is lost.
    if (isShowSource)
        ShowTexture(m_sourceTex.Get());
    else
        ResetCanvas();
}

// No "_FactorA" here, and scribble pens blend 5/10.
void Paint3D::ApplyPenBlend() {
    if (!penMat)
        return;
    ApplyEraserTable(*penMat, m_isEraser, FamilyOf(paintType), false, 10);
}

void Paint3D::Drawing(Vector3 screenPos, engine::Camera* camera, engine::Material* canvasMaterial) {
    if (!m_inited)
        return;
    camera = CameraOrMain(camera);
    if (!camera) {
        engine::Log::Error("PlumeUtils.Paint3D: no camera to cast the touch ray.");
        return;
    }
    engine::RaycastHit hit;
    bool onModel = engine::Physics::Raycast(camera->ScreenPointToRay(screenPos), hit) && m_Collider &&
                   hit.collider.Get() == static_cast<engine::Collider*>(m_Collider.Get());
    // A hit on some other collider counts as a miss. Either way the stroke is closed just as
    // EndDraw does it, so that the next point on the model does not continue from before the gap.
    if (!onModel) {
        m_stroke.m_isDrawing = false;
        return;
    }
    StrokeAt(hit.textureCoord, canvasMaterial);
}

// Needs neither camera nor collider, because the caller already knows the UV; the z of uvPos is
// dropped.
void Paint3D::Drawing2(Vector3 uvPos, engine::Material* canvasMaterial) {
    if (m_inited)
        StrokeAt(Vector2(uvPos), canvasMaterial);
}

void Paint3D::StrokeAt(Vector2 uv, engine::Material* canvasMaterial) {
    canvasMaterial = canvasMaterial ? canvasMaterial : canvasMat.Get();
    // The target comes from the material, not from m_rt. Passing canvasMat2 after a two-texture
    // Init therefore paints m_rt2. The type check must precede the cast, as an ordinary texture
    // may be bound under this name and cannot be drawn into.
    engine::Texture* painted = canvasMaterial ? canvasMaterial->GetTexture("_RenderTex") : nullptr;
    auto* target = painted && painted->IsA(engine::RenderTexture::StaticType())
                       ? static_cast<engine::RenderTexture*>(painted)
                       : nullptr;
    if (!target)
        return;
    Vector2 size(float(target->Width()), float(target->Height()));
    StrokePen pen = PenOf(*this, penMat.Get(), penMat ? penMat->MainTexture() : nullptr);
    // Corresponds to drawOutside being true in Painter::Drawing.
    pen.cull = false;
    pen.stampAtRest = true;
    pen.driftPalette = paintType == PaintType::DrawColorfulLine;
    pen.setPenColor = IsLineType();
    StrokeStep(m_stroke, pen, m_penColor, *target, size, size, UVToPixel(uv, size.x, size.y));
}

void Paint3D::ClickDraw(Vector3 screenPos, engine::Camera* camera, engine::Texture* pen, float penScale,
                        engine::Material* drawMat, engine::RenderTexture* rt) {
    camera = CameraOrMain(camera);
    pen = pen ? pen : (penMat ? penMat->MainTexture() : nullptr);
    drawMat = drawMat ? drawMat : penMat.Get();
    rt = rt ? rt : m_rt.Get();
    engine::RaycastHit hit;
    if (!camera || !engine::Physics::Raycast(camera->ScreenPointToRay(screenPos), hit))
        return;
    if (!pen || !drawMat || !rt)
        return;
    float tw = float(rt->Width()), th = float(rt->Height());
    // The stamp is centred on the hit: a 64 x 64 brush at penScale 0.5 becomes 32 x 32, and with
    // its centre at (100, 50) the rectangle starts at (84, 34).
    float pw = float(pen->Width()) * penScale, ph = float(pen->Height()) * penScale;
    Vector3 c = UVToPixel(hit.textureCoord, tw, th);
    DrawIntoTarget(*rt, {tw, th}, engine::Rect(c.x - pw / 2, c.y - ph / 2, pw, ph), pen, drawMat);
}

void Paint3D::DrawRT2OtherRT(engine::RenderTexture* rt, engine::RenderTexture* otherRt,
                             engine::Material* drawMat) {
    DrawWholeTexture(rt, otherRt, drawMat ? drawMat : penMat.Get());
}

void Paint3D::ShowTexture(engine::Texture* texture) {
    if (texture && m_rt)
        CopyIntoTarget(*texture, *m_rt);
}

void Paint3D::ClearCanvas(engine::RenderTexture* rt) {
    rt = rt ? rt : m_rt.Get();
    if (rt)
        ClearTarget(*rt, Color(0, 0, 0, 0));
}

void Paint3D::ResetCanvas(engine::RenderTexture* rt) {
    rt = rt ? rt : m_rt.Get();
    // Under a canvas whose visibility follows the render texture's alpha, alpha 1 starts with the
    // whole picture showing for the eraser to take away, and alpha 0 starts with it hidden.
    if (rt)
        ClearTarget(*rt, m_isEraser ? Color(0, 0, 0, 1) : Color(0, 0, 0, 0));
}

// Only the binding changes; m_rt keeps its pixels until ShowTexture or a reset redraws it.
void Paint3D::SetSourceTex(engine::Texture* texture) {
    m_sourceTex = texture;
    if (canvasMat2)
        canvasMat2->SetTexture("_SourceTex", texture);
}

} // namespace shell
