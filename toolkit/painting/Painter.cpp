// PlumeUtils.Painter: initialisation, the eraser table, locating touches, strokes, stamps, clearing.
#include "toolkit/painting/Painter.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "toolkit/painting/TouchLocation.h"

#include <algorithm>

namespace shell {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

// Turns touches into canvas UVs and draws brush strokes or single stamps there into a render
// texture. Init picks the texture bindings by paintType and records the canvas colour that later
// resets use. Drawing and ClickDraw both find their point through LocateTouch, which uses either a
// raycast against m_colliders or the object's local space. Drawing requires Init and carries
// m_stroke from point to point, while ClickDraw only reads the UV bounds from it.
SHELL_DEFINE_TYPE(Painter) {
    type.Field("paintType", &Painter::paintType);
    type.Field("useVectorGraphic", &Painter::useVectorGraphic);
    type.Field("m_renderTexMipmap", &Painter::m_renderTexMipmap);
    type.Field("m_sourceTex", &Painter::m_sourceTex);
    type.Field("m_renderTexWidth", &Painter::m_renderTexWidth);
    type.Field("m_renderTexHeight", &Painter::m_renderTexHeight);
    type.Field("m_penColor", &Painter::m_penColor);
    type.Field("brushScale", &Painter::brushScale);
    type.Field("drawLerpDamp", &Painter::drawLerpDamp);
    type.Field("m_isEraser", &Painter::m_isEraser);
    type.Field("m_isUGUI", &Painter::m_isUGUI);
    type.Field("paintColorful", &Painter::paintColorful);
    type.Field("colorChangeRate", &Painter::colorChangeRate);
    type.Field("isAutoInit", &Painter::isAutoInit);
    type.Field("isAutoDestroy", &Painter::isAutoDestroy);
    type.Field("isShowSource", &Painter::isShowSource);
    type.Field("penMat", &Painter::penMat);
    type.Field("canvasMat", &Painter::canvasMat);
    type.Field("canvasMat2", &Painter::canvasMat2);
    type.Field("m_rt", &Painter::m_rt);
    type.Field("m_rt2", &Painter::m_rt2);
    type.Field("m_colliders", &Painter::m_colliders);
}

void Painter::Start() {
    if (isAutoInit)
        Init();
}

engine::RenderTexture* Painter::CreateRenderTexture() const {
    return CreateCanvasTexture(m_renderTexWidth, m_renderTexHeight, m_renderTexMipmap,
                               int(engine::FilterMode::Bilinear));
}

// Null without a pen material; ClickDraw then has nothing to stamp unless the caller passes a
// brush.
engine::Texture* Painter::Brush() const {
    return penMat ? penMat->MainTexture() : nullptr;
}

void Painter::Init() {
    if (m_inited)
        return;
    // Checked before m_inited is set, so Init can be called again once both materials are
    // assigned.
    if (!penMat || !canvasMat) {
        engine::Log::Error("Pen And CanvasMat is Null.");
        return;
    }
    m_inited = true;
    // Captured once: later changes to the material's colour do not reach ResetCanvas or
    // ShowScribbleComplete. A material without "_Color" leaves the default, white with alpha 0.
    if (canvasMat->HasProperty("_Color"))
        m_canvasColor = canvasMat->GetColor("_Color");
    if (paintType == PaintType::ScribbleOverlay) {
        if (!canvasMat2) {
            engine::Log::Error("canvasMat2 is Null.");
            return;
        }
        if (!m_rt)
            m_rt = CreateRenderTexture();
        canvasMat->SetMainTexture(m_rt.Get());
        // A texture supplied by the caller keeps its content; a new one starts transparent.
        if (!m_rt2) {
            m_rt2 = CreateRenderTexture();
            ClearCanvas(m_rt2.Get());
        }
        canvasMat2->SetTexture("_SourceTex", m_sourceTex.Get());
        canvasMat2->SetTexture("_RenderTex", m_rt2.Get());
        SetPenBlend(*penMat, 5, 10);
        SetPenBlend(*canvasMat2, 1, 0);
    } else {
        if (!m_rt)
            m_rt = CreateRenderTexture();
        // Scribble uses the render texture to reveal the source picture, whereas the remaining
        // types show the render texture itself as the main texture.
        if (paintType == PaintType::Scribble) {
            canvasMat->SetTexture("_SourceTex", m_sourceTex.Get());
            canvasMat->SetTexture("_RenderTex", m_rt.Get());
        } else {
            canvasMat->SetMainTexture(m_rt.Get());
        }
        ApplyPenBlend();
    }
    if (m_isUGUI)
        if (auto* image = GetComponent<engine::RawImage>())
            image->SetTexture(m_rt.Get());
    // Has to come last, because both calls draw into m_rt and the reset also needs m_canvasColor.
    if (isShowSource)
        ShowTexture(m_sourceTex.Get());
    else
        ResetCanvas();
}

void Painter::ApplyPenBlend() {
    if (penMat)
        ApplyEraserTable(*penMat, m_isEraser, FamilyOf(paintType), true, 1);
}

bool Painter::LocateTouch(Vector3 position, engine::Camera* camera, bool posIsUV, Vector2& uv) {
    // Once colliders are listed, the ray alone decides: position is taken as a screen position and
    // posIsUV is not consulted.
    if (!m_colliders.empty()) {
        // ClickDraw has already replaced a null camera with the main one, but Drawing passes its
        // argument on unchanged, so strokes on colliders need an explicit camera.
        if (!camera) {
            engine::Log::Error("PlumeUtils.Painter: no camera to cast the touch ray.");
            return false;
        }
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(camera->ScreenPointToRay(position), hit)) {
            // Closes the stroke as EndDraw does, so a finger coming back onto the canvas starts a
            // new one.
            m_stroke.m_isDrawing = false;
            return false;
        }
        // Empty handles in the list are skipped. A hit on a collider outside the list drops this
        // point but leaves the stroke open.
        bool ours = std::any_of(m_colliders.begin(), m_colliders.end(), [&](const auto& c) {
            return c && static_cast<const engine::Collider*>(c.Get()) == hit.collider.Get();
        });
        if (!ours)
            return false;
        uv = hit.textureCoord;
        return true;
    }
    Vector3 local = position;
    if (!posIsUV && !ScreenToLocal(camera, transform(), position, local))
        return false;
    float w = float(m_renderTexWidth), h = float(m_renderTexHeight);
    if (!m_isUGUI) {
        uv = SpriteCanvasUV(local, w, h);
        return true;
    }
    auto* rect = GetComponent<engine::RectTransform>();
    Vector2 pivot = rect ? rect->Pivot() : Vector2(0.5f, 0.5f);
    // Local coordinates start at the pivot, UVs at the bottom-left corner, hence the shift. With a
    // width of 256 and a pivot of 0.5, a local x of -64 gives (-64 + 128) / 256 = 0.25.
    uv = {(local.x + pivot.x * w) / w, (local.y + pivot.y * h) / h};
    return true;
}

void Painter::Drawing(Vector3 screenPosOrUV, engine::Camera* camera, engine::RenderTexture* rt,
                      bool drawOutside, bool posIsUV) {
    if (!m_inited)
        return;
    // There is no fallback to m_rt here, unlike in ClickDraw; the caller names the target.
    if (!rt) {
        engine::Log::Error("PlumeUtils.Painter.Drawing: no render texture to draw into.");
        return;
    }
    Vector2 uv;
    if (!LocateTouch(screenPosOrUV, camera, posIsUV, uv))
        return;
    // The point is expressed in the configured canvas size, which may differ from the size of rt;
    // StrokeStep receives both.
    float w = float(m_renderTexWidth), h = float(m_renderTexHeight);
    StrokePen pen = PenOf(*this, penMat.Get(), Brush());
    pen.cull = !drawOutside;
    pen.driftPalette = paintType == PaintType::DrawColorfulLine;
    pen.setPenColor = IsLineType();
    StrokeStep(m_stroke, pen, m_penColor, *rt, {float(rt->Width()), float(rt->Height())}, {w, h},
               UVToPixel(uv, w, h));
}

void Painter::ClickDraw(Vector3 screenPosOrUV, engine::Camera* camera, engine::Texture* pen, float penScale,
                        engine::Material* drawMat, engine::RenderTexture* rt, bool posIsUV) {
    camera = CameraOrMain(camera);
    pen = pen ? pen : Brush();
    drawMat = drawMat ? drawMat : penMat.Get();
    rt = rt ? rt : m_rt.Get();
    Vector2 uv;
    // LocateTouch must run first, since uv holds no position until it succeeds. A located touch
    // outside the bounds in m_stroke.m_uv leaves no stamp.
    if (!LocateTouch(screenPosOrUV, camera, posIsUV, uv) || !m_stroke.m_uv.Contains(uv))
        return;
    if (!pen || !drawMat || !rt)
        return; // nothing to stamp with or into
    // The colour stays on the material after the stamp, including on one passed in by the caller.
    drawMat->SetColor(m_penColor);
    float tw = float(rt->Width()), th = float(rt->Height());
    float pw = float(pen->Width()) * penScale, ph = float(pen->Height()) * penScale;
    // UV y grows upwards but the rectangle's y grows downwards, so it is flipped before centring.
    // With a height of 256, a uv.y of 0.75 and a 32 pixel stamp, the top is 256 - 192 - 16 = 48.
    engine::Rect rect(uv.x * tw - pw / 2, th - uv.y * th - ph / 2, pw, ph);
    DrawIntoTarget(*rt, {tw, th}, rect, pen, drawMat);
}

void Painter::DrawRT2OtherRT(engine::RenderTexture* rt, engine::RenderTexture* otherRt,
                             engine::Material* drawMat) {
    DrawWholeTexture(rt, otherRt, drawMat ? drawMat : penMat.Get());
}

// Null means no work here, whereas ClearCanvas falls back to m_rt; the overload without arguments
// is the one that passes m_rt. The colour depends on the eraser flag, the line family and the
// colour recorded by Init.
void Painter::ResetCanvas(engine::RenderTexture* rt) {
    if (rt)
        ClearTarget(*rt, ResetColor(m_isEraser, IsLineType(), m_canvasColor));
}

void Painter::ClearCanvas(engine::RenderTexture* rt) {
    rt = rt ? rt : m_rt.Get();
    if (rt)
        ClearTarget(*rt, Color(0, 0, 0, 0));
}

void Painter::ShowTexture(engine::Texture* texture) {
    if (texture && m_rt)
        CopyIntoTarget(*texture, *m_rt);
}

void Painter::ShowScribbleComplete() {
    ShowCompletePicture(m_rt.Get(), FamilyOf(paintType), m_isEraser, m_canvasColor, m_sourceTex.Get());
}

void Painter::SetSourceTex(engine::Texture* texture) {
    m_sourceTex = texture;
    // When canvasMat2 exists it is the material that shows the picture, so canvasMat is left
    // alone. Pixels already in m_rt do not change.
    if (canvasMat2)
        canvasMat2->SetTexture("_SourceTex", texture);
    else if (canvasMat)
        canvasMat->SetTexture("_SourceTex", texture);
}

} // namespace shell
