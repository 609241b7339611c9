// PlumeUtils.RenderTexturePainter: materials, render texture and quad it makes itself, strokes,
// stamps, clearing and release.
#include "toolkit/painting/RenderTexturePainter.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "toolkit/painting/PaintQuad.h"
#include "toolkit/painting/TouchLocation.h"

namespace shell {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

// Paints strokes and stamps into a render texture and shows it on a quad of the same object. Init
// builds the texture, canvas material, quad and pen material in that order, as later steps use
// earlier results; Dispose tears them down and lets Init run again. Drawing and ClickDraw both
// turn a screen position into canvas pixels through LocateTouch, then draw with the pen material.
// Drawing also keeps the previous point in m_stroke until EndDraw. The setters store their value
// first and touch live objects only if they exist, so they work before Init too.
SHELL_DEFINE_TYPE(RenderTexturePainter) {
    using P = RenderTexturePainter;
    type.Field("m_SortingLayerName", &P::m_SortingLayerName);
    type.Field("m_SortingOrder", &P::m_SortingOrder);
    type.Field("useSourceTexSize", &P::useSourceTexSize);
    type.Field("m_canvasWidth", &P::m_canvasWidth);
    type.Field("m_canvasHeight", &P::m_canvasHeight);
    type.Field("m_canvasColor", &P::m_canvasColor);
    type.Field("paintType", &P::paintType);
    type.Field("useVectorGraphic", &P::useVectorGraphic);
    type.Field("penTex", &P::penTex);
    type.Field("m_sourceTex", &P::m_sourceTex);
    type.Field("m_maskTex", &P::m_maskTex);
    type.Field("m_paintShader", &P::m_paintShader);
    type.Field("m_scribbleShader", &P::m_scribbleShader);
    type.Field("m_cullMode", &P::m_cullMode);
    type.Field("m_penColor", &P::m_penColor);
    type.Field("brushScale", &P::brushScale);
    type.Field("drawLerpDamp", &P::drawLerpDamp);
    type.Field("m_isEraser", &P::m_isEraser);
    type.Field("paintColorful", &P::paintColorful);
    type.Field("colorChangeRate", &P::colorChangeRate);
    type.Field("isAutoInit", &P::isAutoInit);
    type.Field("isAutoDestroy", &P::isAutoDestroy);
    type.Field("isShowSource", &P::isShowSource);
}

void RenderTexturePainter::Start() {
    if (isAutoInit)
        Init();
}

// With isAutoDestroy off, the texture, mesh and materials outlive this call until a script calls
// Dispose.
void RenderTexturePainter::OnDestroy() {
    if (isAutoDestroy)
        Dispose();
}

// m_cullMode is read only here, so a later change reaches only materials made afterwards. The
// painter keeps no record of the result: Init stores its two in handles that Dispose destroys,
// while any other caller has to destroy its own.
engine::Material* RenderTexturePainter::CreateMat(engine::Shader* shader, Color c, int src, int dst,
                                                  float alpha, float cutoff) {
    auto* m = engine::World::Current().Create<engine::Material>(shader);
    m->SetInt("_BlendSrc", src);
    m->SetInt("_BlendDst", dst);
    m->SetColor("_Color", c);
    m->SetFloat("_Cutoff", cutoff);
    m->SetFloat("_Alpha", alpha);
    m->SetInt("_CullMode", m_cullMode);
    return m;
}

void RenderTexturePainter::Init() {
    if (m_inited)
        return;
    m_inited = true;
    // The source size replaces the configured one before anything is built, because the render
    // texture, the quad and the touch mapping all take their size from these two fields.
    if (useSourceTexSize && m_sourceTex) {
        m_canvasWidth = m_sourceTex->Width();
        m_canvasHeight = m_sourceTex->Height();
    }
    m_rt = CreateCanvasTexture(m_canvasWidth, m_canvasHeight, false, int(engine::FilterMode::Trilinear));
    CreateCanvasMaterial();
    CreateQuad();
    if (m_maskTex)
        m_canvasMat->SetTexture("_MaskTex", m_maskTex.Get());
    // Must follow CreateCanvasMaterial, since it may set the canvas alpha on that material, and
    // precede ResetCanvas, which reads m_canvasColor.
    CreatePenMaterial();
    if (!isShowSource)
        ResetCanvas();
    else if (m_sourceTex)
        CopyIntoTarget(*m_sourceTex, *m_rt);
}

void RenderTexturePainter::CreateCanvasMaterial() {
    if (IsLineType()) {
        // Line types overwrite the configured canvas colour for good: after Dispose and a switch
        // to another paint type, Init still finds white here.
        m_canvasColor = Color::White();
        m_canvasMat = CreateMat(m_paintShader.Get(), Color::White(), 1, 10, 1, 0);
        m_canvasMat->SetMainTexture(m_rt.Get());
    } else if (paintType == PaintType::Scribble) {
        m_canvasMat = CreateMat(m_scribbleShader.Get(), m_canvasColor, 5, 10, 1, 0.02f);
        m_canvasMat->SetTexture("_SourceTex", m_sourceTex.Get());
        m_canvasMat->SetTexture("_RenderTex", m_rt.Get());
    } else {
        m_canvasMat = CreateMat(m_paintShader.Get(), m_canvasColor, 5, 10, 1, 0.02f);
        m_canvasMat->SetMainTexture(m_rt.Get());
    }
}

void RenderTexturePainter::CreatePenMaterial() {
    engine::Shader* shader = m_paintShader.Get();
    // The eraser flag is tested first and so wins over the paint type. Erasing starts from a
    // canvas alpha of 1, scribbling from 0; line and None pens leave it alone. Only a line pen
    // takes _Alpha from its colour, the others use 1.
    if (m_isEraser) {
        m_penMat = CreateMat(shader, m_penColor, 0, 10, 1, 0.01f);
        SetCanvasAlpha(1);
    } else if (IsLineType()) {
        m_penMat = CreateMat(shader, m_penColor, 5, 10, m_penColor.a, 0);
    } else if (paintType == PaintType::None) {
        m_penMat = CreateMat(shader, m_penColor, 5, 10, 1, 0.01f);
    } else {
        m_penMat = CreateMat(shader, m_penColor, 5, 1, 1, 0.01f);
        SetCanvasAlpha(0);
    }
}

void RenderTexturePainter::CreateQuad() {
    engine::GameObject& go = gameObject();
    auto* filter = go.GetComponent<engine::MeshFilter>();
    if (!filter)
        filter = go.AddComponent<engine::MeshFilter>();
    // The quad gets its size once, here; the canvas size setters do not rebuild it.
    filter->sharedMesh = CreatePaintQuad(m_canvasWidth, m_canvasHeight);
    auto* renderer = go.GetComponent<engine::MeshRenderer>();
    if (!renderer)
        renderer = go.AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(m_canvasMat.Get());
    renderer->sortingLayerName = m_SortingLayerName;
    renderer->sortingOrder = m_SortingOrder;
}

// On false uv is left unwritten, so callers must return before reading it.
bool RenderTexturePainter::LocateTouch(Vector3 screenPos, engine::Camera* camera, Vector2& uv) const {
    Vector3 local;
    if (!ScreenToLocal(CameraOrMain(camera), transform(), screenPos, local))
        return false;
    uv = SpriteCanvasUV(local, CanvasSize().x, CanvasSize().y);
    return true;
}

void RenderTexturePainter::Drawing(Vector3 screenPos, engine::Camera* camera, bool drawOutside) {
    Vector2 uv;
    if (!m_rt || !LocateTouch(screenPos, camera, uv))
        return; // not initialised, or no camera
    StrokePen pen = PenOf(*this, m_penMat.Get(), penTex.Get());
    pen.cull = !drawOutside;
    pen.driftPalette = paintType == PaintType::DrawColorfulLine;
    pen.setPenColor = IsLineType();
    Vector2 size = CanvasSize();
    // Canvas size serves as both projection and culling area. m_penColor goes in by reference, so
    // a palette drift carries over to the next call. The first call after EndDraw starts at its
    // own point, giving a segment of length zero.
    StrokeStep(m_stroke, pen, m_penColor, *m_rt, size, size, UVToPixel(uv, size.x, size.y));
}

void RenderTexturePainter::ClickDraw(Vector3 screenPos, engine::Camera* camera, engine::Texture* pen,
                                     float penScale, engine::Material* drawMat, engine::RenderTexture* rt) {
    // Null arguments fall back to the painter's own pen texture, pen material and render texture.
    pen = pen ? pen : penTex.Get();
    drawMat = drawMat ? drawMat : m_penMat.Get();
    rt = rt ? rt : m_rt.Get();
    Vector2 uv;
    if (!LocateTouch(screenPos, camera, uv) || !m_stroke.m_uv.Contains(uv))
        return;
    if (!pen || !drawMat || !rt)
        return; // not initialised, or nothing to stamp with
    Vector2 size = CanvasSize();
    Vector3 c = UVToPixel(uv, size.x, size.y);
    // The stamp is centred on the touch: a 64 by 32 pen at scale 0.5 covers 32 by 16 pixels, so a
    // touch at (100, 100) puts its corner at (84, 92).
    float pw = float(pen->Width()) * penScale, ph = float(pen->Height()) * penScale;
    engine::Rect rect(c.x - pw / 2, c.y - ph / 2, pw, ph);
    m_stroke.m_uv.width = size.x;
    m_stroke.m_uv.height = size.y;
    if (!rect.Overlaps(m_stroke.m_uv))
        return;
    // This recolours a material passed in by the caller as well, and the colour stays on it.
    drawMat->SetColor(m_penColor);
    DrawIntoTarget(*rt, size, rect, pen, drawMat);
}

// With a canvas colour of (1, 1, 1, 0), an eraser fills with (1, 1, 1, 1), a line type with (0, 0,
// 0, 0) and the rest with (1, 1, 1, 0).
void RenderTexturePainter::ResetCanvas() {
    if (m_rt)
        ClearTarget(*m_rt, ResetColor(m_isEraser, IsLineType(), m_canvasColor));
}

void RenderTexturePainter::ClearCanvas() {
    if (m_rt)
        ClearTarget(*m_rt, Color(0, 0, 0, 0));
}

// Does nothing for line types. An eraser clears to the canvas colour at alpha 0; otherwise the
// source picture, if set, is copied over the strokes.
void RenderTexturePainter::ShowScribbleComplete() {
    ShowCompletePicture(m_rt.Get(), FamilyOf(paintType), m_isEraser, m_canvasColor, m_sourceTex.Get());
}

void RenderTexturePainter::Dispose() {
    m_inited = false;
    engine::World& world = engine::World::Current();
    if (m_rt) {
        ResetCanvas();
        // The texture must not be the active target while it is released.
        engine::RenderTexture::SetActive(nullptr);
        m_rt->Release();
        world.Destroy(m_rt.Get());
        m_rt = nullptr;
    }
    if (auto* filter = GetComponent<engine::MeshFilter>()) {
        // The painter holds no handle to its quad mesh, so it is reached through the filter and
        // has to go before the filter does.
        if (filter->sharedMesh)
            world.Destroy(filter->sharedMesh.Get());
        world.Destroy(filter);
    }
    if (auto* renderer = GetComponent<engine::MeshRenderer>())
        world.Destroy(renderer);
    if (m_canvasMat)
        world.Destroy(m_canvasMat.Get());
    if (m_penMat)
        world.Destroy(m_penMat.Get());
    m_canvasMat = nullptr;
    m_penMat = nullptr;
}

// Flipping the eraser flag later needs only new blend values, not a new material. A line pen also
// gets _FactorA, 0 when erasing and 1 when drawing; _Cutoff becomes 0 for all pens.
void RenderTexturePainter::ApplyPenBlend() {
    if (m_penMat)
        ApplyEraserTable(*m_penMat, m_isEraser, FamilyOf(paintType), true, 1);
}

void RenderTexturePainter::SetSortingLayerName(const std::string& name) {
    m_SortingLayerName = name;
    if (auto* renderer = GetComponent<engine::MeshRenderer>())
        renderer->sortingLayerName = name;
}

void RenderTexturePainter::SetSortingOrder(int order) {
    m_SortingOrder = order;
    if (auto* renderer = GetComponent<engine::MeshRenderer>())
        renderer->sortingOrder = order;
}

// Widths below 2 are ignored, leaving field and texture as they were.
void RenderTexturePainter::SetCanvasWidth(int width) {
    if (width < 2)
        return;
    m_canvasWidth = width;
    if (m_rt)
        m_rt->SetWidth(width);
}

void RenderTexturePainter::SetCanvasHeight(int height) {
    if (height < 2)
        return;
    m_canvasHeight = height;
    if (m_rt)
        m_rt->SetHeight(height);
}

// Leaves the material's _Alpha as it is; SetCanvasAlpha changes that.
void RenderTexturePainter::SetCanvasColor(Color color) {
    m_canvasColor = color;
    if (m_canvasMat)
        m_canvasMat->SetColor(color);
}

void RenderTexturePainter::SetCanvasAlpha(float alpha) {
    m_canvasColor.a = alpha;
    if (m_canvasMat)
        m_canvasMat->SetFloat("_Alpha", alpha);
}

// Neither resizes the canvas nor copies the picture into it; Init does both, depending on its
// flags.
void RenderTexturePainter::SetSourceTexture(engine::Texture* texture) {
    m_sourceTex = texture;
    if (m_canvasMat)
        m_canvasMat->SetTexture("_SourceTex", texture);
}

void RenderTexturePainter::SetMaskTexture(engine::Texture* texture) {
    m_maskTex = texture;
    if (m_canvasMat)
        m_canvasMat->SetTexture("_MaskTex", texture);
}

} // namespace shell
