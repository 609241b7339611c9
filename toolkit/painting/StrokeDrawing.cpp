// The painters' shared stroke drawing.
#include "toolkit/painting/StrokeDrawing.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/GL.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace shell {

using engine::Color;
using engine::GL;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

namespace {

// Saves the matrices, loads the top-left pixel projection of the given size and makes target
// active; the destructor clears the active target and restores the matrices.
class PixelDrawing {
public:
    PixelDrawing(engine::RenderTexture& target, Vector2 size) {
        GL::PushMatrix();
        GL::LoadPixelMatrix(0, size.x, size.y, 0);
        engine::RenderTexture::SetActive(&target);
    }
    ~PixelDrawing() {
        engine::RenderTexture::SetActive(nullptr);
        GL::PopMatrix();
    }
    PixelDrawing(const PixelDrawing&) = delete;
    PixelDrawing& operator=(const PixelDrawing&) = delete;
};

Vector2 BrushSize(const StrokePen& pen) {
    return {float(pen.brush->Width()) * pen.brushScale, float(pen.brush->Height()) * pen.brushScale};
}

void Stamp(const StrokePen& pen, Vector3 centre, Vector2 size, const Rect& canvas) {
    Rect rect(centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y);
    if (pen.cull && !rect.Overlaps(canvas))
        return;
    engine::Graphics::DrawTexture(rect, pen.brush, pen.material);
}

// A strip vertex in the plane z = 0, with the texture coordinate and colour set before the strip.
void Vertex(Vector3 v) {
    GL::Vertex3(v.x, v.y, 0);
}

} // namespace

engine::RenderTexture* CreateCanvasTexture(int width, int height, bool mipmap, int filterMode) {
    auto* rt = engine::World::Current().Create<engine::RenderTexture>(width, height, 0,
                                                                      engine::RenderTextureFormat::ARGB32);
    rt->filterMode = engine::FilterMode(filterMode);
    rt->useMipMap = mipmap;
    return rt;
}

void DriftPalette(StrokeState& state, const std::vector<Color>& palette, float rate, Color& penColor) {
    if (palette.empty())
        return; // nothing to drift towards (the palette needs two colours)
    if (state.m_colorfulIndex < 0 || size_t(state.m_colorfulIndex) >= palette.size())
        state.m_colorfulIndex = 0;
    float amount = engine::Time::DeltaTime() * rate;
    penColor = Color::Lerp(penColor, palette[size_t(state.m_colorfulIndex)], amount);
    state.m_colorfulTime += amount;
    if (state.m_colorfulTime > 1) {
        state.m_colorfulTime = 0;
        state.m_colorfulIndex = (state.m_colorfulIndex + 1) % int(palette.size());
    }
}

void StrokeStep(StrokeState& state, const StrokePen& pen, Color& penColor, engine::RenderTexture& target,
                Vector2 projectionSize, Vector2 canvasSize, Vector3 c) {
    if (!state.m_isDrawing) {
        state.m_prevMousePosition = c;
        state.m_isDrawing = true;
    }
    if (pen.driftPalette && pen.palette)
        DriftPalette(state, *pen.palette, pen.colorChangeRate, penColor);
    if (pen.setPenColor && pen.material)
        pen.material->SetColor(penColor);
    {
        PixelDrawing drawing(target, projectionSize);
        if (pen.vector)
            DrawVectorSegment(state, pen, penColor, canvasSize, state.m_prevMousePosition, c);
        else
            DrawInterpolatedSegment(state, pen, canvasSize, state.m_prevMousePosition, c);
    }
    state.m_prevMousePosition = c;
}

void DrawInterpolatedSegment(StrokeState& state, const StrokePen& pen, Vector2 canvasSize, Vector3 p,
                             Vector3 c) {
    if (!pen.brush || !pen.material)
        return; // interpolated strokes need a brush
    float d = Vector2::Distance(Vector2(p), Vector2(c));
    Vector2 size = BrushSize(pen);
    state.m_uv.width = canvasSize.x;
    state.m_uv.height = canvasSize.y;
    if (!(d > 0)) {
        if (pen.stampAtRest)
            Stamp(pen, c, size, state.m_uv);
        return;
    }
    float step = std::min(size.x, size.y) * pen.drawLerpDamp;
    if (!(step > 0))
        return; // a zero step would never reach c
    // A step so small that the walk would take more stamps than the bound (or could not advance at
    // all in float) is widened to spread that many stamps over the segment.
    constexpr float kMaxStampsPerSegment = 65536;
    step = std::max(step, d / kMaxStampsPerSegment);
    for (float s = 0; s < d; s += step)
        Stamp(pen, p + (c - p) * (s / d), size, state.m_uv);
}

void DrawVectorSegment(StrokeState& state, const StrokePen& pen, Color penColor, Vector2 canvasSize,
                       Vector3 p, Vector3 c) {
    if (!(Vector3::Distance(p, c) > 0) || !pen.material)
        return;
    float r = pen.brush ? pen.brushScale * float(pen.brush->Width()) * 0.5f : pen.brushScale;
    state.m_uv.width = canvasSize.x;
    state.m_uv.height = canvasSize.y;
    // The culling square has side r, not 2r: a segment whose end lies up to r past the canvas's
    // right or bottom edge is still drawn, one lying just past its left or top edge is not.
    if (pen.cull && !Rect(c.x - r, c.y - r, r, r).Overlaps(state.m_uv))
        return;
    pen.material->SetPass(0);
    GL::Begin(GL::TRIANGLE_STRIP);
    // Every vertex of the strip has the brush centre and the pen colour.
    GL::TexCoord2(0.5f, 0.5f);
    GL::Color(penColor);
    for (float a = -0.2f; a < 6.28318f; a += 0.2f) {
        Vector3 e0(r * std::sin(a), r * std::cos(a), 0),
            e1(r * std::sin(a + 0.2f), r * std::cos(a + 0.2f), 0);
        Vertex(p);
        Vertex(p + e0);
        Vertex(p + e1);
        Vertex(c);
        Vertex(c + e0);
        Vertex(c + e1);
    }
    GL::End();
    Vector3 n = (c - p).Normalized();
    GL::Begin(GL::QUADS);
    for (Vector3 v :
         {Vector3(p.x - r * n.y, p.y + r * n.x, p.z), Vector3(p.x + r * n.y, p.y - r * n.x, p.z),
          Vector3(c.x + r * n.y, c.y - r * n.x, c.z), Vector3(c.x - r * n.y, c.y + r * n.x, c.z)}) {
        GL::TexCoord2(0.5f, 0.5f);
        GL::Color(penColor);
        GL::Vertex3(v.x, v.y, v.z);
    }
    GL::End();
}

void DrawIntoTarget(engine::RenderTexture& target, Vector2 projectionSize, Rect rect,
                    engine::Texture* texture, engine::Material* material) {
    PixelDrawing drawing(target, projectionSize);
    engine::Graphics::DrawTexture(rect, texture, material);
}

void DrawWholeTexture(engine::RenderTexture* rt, engine::RenderTexture* otherRt, engine::Material* material) {
    if (!rt || !otherRt)
        return;
    Vector2 size(float(rt->Width()), float(rt->Height()));
    DrawIntoTarget(*otherRt, size, Rect(0, 0, size.x, size.y), rt, material);
}

void ClearTarget(engine::RenderTexture& target, Color color) {
    engine::RenderTexture::SetActive(&target);
    GL::Clear(true, true, color);
    engine::RenderTexture::SetActive(nullptr);
}

void CopyIntoTarget(engine::Texture& source, engine::RenderTexture& target) {
    engine::Graphics::Blit(&source, &target);
    engine::RenderTexture::SetActive(nullptr);
}

Color ResetColor(bool eraser, bool lineType, Color canvas) {
    if (eraser)
        return {canvas.r, canvas.g, canvas.b, 1};
    if (lineType)
        return {0, 0, 0, 0};
    return {canvas.r, canvas.g, canvas.b, 0};
}

void ShowCompletePicture(engine::RenderTexture* rt, PenFamily family, bool eraser, Color canvas,
                         engine::Texture* source) {
    if (family == PenFamily::Line || !rt)
        return;
    if (eraser)
        ClearTarget(*rt, Color(canvas.r, canvas.g, canvas.b, 0));
    else if (source)
        CopyIntoTarget(*source, *rt);
}

void SetPenBlend(engine::Material& pen, int src, int dst, float factorA) {
    pen.SetInt("_BlendSrc", src);
    pen.SetInt("_BlendDst", dst);
    if (factorA >= 0)
        pen.SetFloat("_FactorA", factorA);
}

void ApplyEraserTable(engine::Material& pen, bool eraser, PenFamily family, bool lineFactorA,
                      int scribbleDst) {
    pen.SetFloat("_Cutoff", 0);
    float factorA = lineFactorA && family == PenFamily::Line ? (eraser ? 0.0f : 1.0f) : -1.0f;
    if (eraser)
        SetPenBlend(pen, 0, 10, factorA);
    else if (family == PenFamily::Line)
        SetPenBlend(pen, 5, 10, factorA);
    else if (family == PenFamily::None)
        SetPenBlend(pen, 5, 5);
    else
        SetPenBlend(pen, 5, scribbleDst);
}

} // namespace shell
