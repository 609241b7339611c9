// The painters' shared stroke drawing.
#include "toolkit/painting/StrokeDrawing.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/GL.h"
#include "engine/render/Graphics.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "toolkit/painting/SegmentOutline.h"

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

using GridPoint = SegmentOutline::Point;

// The larger side of the pixel projection strokes draw under: the canvas or the target drawn into.
float ProjectionExtent(Vector2 canvasSize) {
    const engine::RenderTexture* target = engine::RenderTexture::Active();
    const float side = target ? float(std::max(target->Width(), target->Height())) : 0.0f;
    return std::max({side, canvasSize.x, canvasSize.y});
}

Vector3 FromGrid(GridPoint q) {
    return {float(q.x) / 16.0f, float(q.y) / 16.0f, 0};
}

// The outline's mesh: every hull vertex once (the left chain, then the right chain between the
// shared ends), and triangles between the two chains from top to bottom, each taking the next
// vertex of the chain that reaches it first, so that a row crosses about two of them.
struct OutlineMesh {
    std::vector<Vector3> positions;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
    std::vector<int> indices;

    void Build(const SegmentOutline& outline, Vector2 uv, Color color) {
        const std::vector<GridPoint>&l = outline.left, &r = outline.right;
        positions.clear();
        for (GridPoint q : l)
            positions.push_back(FromGrid(q));
        for (size_t j = 1; j + 1 < r.size(); ++j)
            positions.push_back(FromGrid(r[j]));
        uvs.assign(positions.size(), uv);
        colors.assign(positions.size(), color);
        const auto right = [&](size_t j) {
            return int(j == 0 ? 0 : (j + 1 == r.size() ? l.size() - 1 : l.size() + j - 1));
        };
        indices.clear();
        size_t i = 0, j = 0;
        while (i + 1 < l.size() || j + 1 < r.size()) {
            const bool takeLeft = j + 1 >= r.size() || (i + 1 < l.size() && l[i + 1].y <= r[j + 1].y);
            const GridPoint next = takeLeft ? l[i + 1] : r[j + 1];
            if (SegmentOutline::Cross(l[i], r[j], next) != 0)
                indices.insert(indices.end(), {int(i), right(j), takeLeft ? int(i + 1) : right(j + 1)});
            (takeLeft ? i : j) += 1;
        }
    }
    engine::GeometryView View() const {
        engine::GeometryView view;
        view.positions = positions.data();
        view.vertexCount = int(positions.size());
        view.uvs = uvs.data();
        view.colors = colors.data();
        view.indices = indices.data();
        view.indexCount = int(indices.size());
        return view;
    }
};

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
    // Where covering a pixel again changes nothing, the strip and quad show only their union, and
    // that is their convex hull but for hairline notches beside the quad's corners, which stand out
    // of the rings' chords: the hull is drawn in a few dozen triangles instead of some two hundred
    // overlapping ones. Other pens show the overlaps, and draw the pieces.
    if (GL::OverdrawInvariant({0.5f, 0.5f}, penColor) &&
        DrawVectorOutline(p, c, r, ProjectionExtent(canvasSize), penColor))
        return;
    DrawVectorStrip(p, c, r, penColor);
}

void DrawVectorStrip(Vector3 p, Vector3 c, float r, Color color) {
    const CapRing& ring = RingOf(r);
    GL::Begin(GL::TRIANGLE_STRIP);
    // Every vertex of the strip has the brush centre and the pen colour; its vertices lie in z = 0.
    GL::TexCoord2(0.5f, 0.5f);
    GL::Color(color);
    const Vector3 flatP(p.x, p.y, 0), flatC(c.x, c.y, 0);
    for (int k = 0; k + 1 < ring.count; ++k) {
        const Vector3 e0 = ring.offsets[size_t(k)], e1 = ring.offsets[size_t(k + 1)];
        for (Vector3 v : {flatP, flatP + e0, flatP + e1, flatC, flatC + e0, flatC + e1})
            GL::Vertex(v);
    }
    GL::End();
    GL::Begin(GL::QUADS);
    for (Vector3 v : BodyQuad(p, c, r)) {
        GL::TexCoord2(0.5f, 0.5f);
        GL::Color(color);
        GL::Vertex(v);
    }
    GL::End();
}

bool DrawVectorOutline(Vector3 p, Vector3 c, float r, float extent, Color color) {
    // Reused from segment to segment: strokes draw on the main thread.
    static SegmentOutline outline;
    static OutlineMesh mesh;
    engine::GraphicsDevice& device = engine::GraphicsDevice::Current();
    const engine::Material* pass = device.PassMaterial();
    if (!pass || !VectorSegmentOutline(p, c, r, extent, outline))
        return false;
    // Drawn as GL.End draws its primitives (with the pass, unplaced), each hull vertex once.
    mesh.Build(outline, {0.5f, 0.5f}, color);
    device.Draw(mesh.View(), engine::Matrix4x4::Identity(), *pass);
    return true;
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
