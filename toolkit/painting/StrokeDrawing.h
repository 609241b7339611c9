// The stroke drawing the painters share: one stroke step (stroke start, palette drift, pen colour,
// the segment from the previous point drawn under a pixel projection), the interpolated segment of
// brush stamps, the vector segment of round caps and a quad body, single stamps, and clearing and
// copying whole render textures. Pixel space has its origin at the top-left, y growing downwards.
// Plain functions over the painters' state; main thread (they draw through engine/render).
#pragma once

#include "engine/core/Math.h"

#include <vector>

namespace engine {
class Material;
class RenderTexture;
class Texture;
} // namespace engine

namespace shell {

// The eraser-table families of the paint types.
enum class PenFamily { Line, Scribble, None };

// The stroke state every painter keeps (its private fields of the same names).
struct StrokeState {
    int m_colorfulIndex = 1;             // palette colour the pen drifts towards
    engine::Vector3 m_prevMousePosition; // previous stroke point in pixels (z 0)
    float m_colorfulTime = 0;            // drift progress towards the next palette colour, 0..1
    bool m_isDrawing = false;            // a stroke is under way
    engine::Rect m_uv{0, 0, 1, 1};       // acceptance rectangle of stamps, canvas rectangle of strokes
};

// What one stroke step reads from its painter.
struct StrokePen {
    engine::Material* material = nullptr; // the pen material
    engine::Texture* brush = nullptr;     // the brush texture (none: vector radius is brushScale)
    float brushScale = 1;
    float drawLerpDamp = 0.02f;
    bool vector = true;       // vector segment instead of interpolated stamps
    bool cull = true;         // skip stamps / segments off the canvas rectangle
    bool stampAtRest = false; // an interpolated segment of length 0 stamps once at its point
    bool driftPalette = false;
    bool setPenColor = false; // the pen material's colour becomes the pen colour
    const std::vector<engine::Color>* palette = nullptr;
    float colorChangeRate = 1;
};

// The pen of a painter's settings (its brushScale, drawLerpDamp, useVectorGraphic, paintColorful
// and colorChangeRate); the caller sets culling, drift and colour.
template <class Painter>
StrokePen PenOf(const Painter& painter, engine::Material* material, engine::Texture* brush) {
    StrokePen pen;
    pen.material = material;
    pen.brush = brush;
    pen.brushScale = painter.brushScale;
    pen.drawLerpDamp = painter.drawLerpDamp;
    pen.vector = painter.useVectorGraphic;
    pen.palette = &painter.paintColorful;
    pen.colorChangeRate = painter.colorChangeRate;
    return pen;
}

// A canvas render texture: no depth, ARGB32.
engine::RenderTexture* CreateCanvasTexture(int width, int height, bool mipmap, int filterMode);

// Steps 4 to 8 of a stroke: c is the current point in pixels, target the render texture drawn into
// under the pixel projection of projectionSize, canvasSize the size of the canvas rectangle (culling).
void StrokeStep(StrokeState& state, const StrokePen& pen, engine::Color& penColor,
                engine::RenderTexture& target, engine::Vector2 projectionSize, engine::Vector2 canvasSize,
                engine::Vector3 c);

// The palette drift of one stroke step (frame time x rate towards palette[m_colorfulIndex]).
void DriftPalette(StrokeState& state, const std::vector<engine::Color>& palette, float rate,
                  engine::Color& penColor);

// Brush stamps from p up to (excluding) c, step min(brush side) x drawLerpDamp.
void DrawInterpolatedSegment(StrokeState& state, const StrokePen& pen, engine::Vector2 canvasSize,
                             engine::Vector3 p, engine::Vector3 c);
// Round caps at p and c as one triangle strip and a quad between them, in the pen colour. A pen
// whose overdraw changes nothing (GL::OverdrawInvariant) draws the segment's outline instead.
void DrawVectorSegment(StrokeState& state, const StrokePen& pen, engine::Color penColor,
                       engine::Vector2 canvasSize, engine::Vector3 p, engine::Vector3 c);

// The two forms of a vector segment of radius r, drawn with the current pass in one texture
// coordinate and colour: the strip of round caps and the body quad, and its outline (extent: the
// larger side of the pixel projection). False (nothing drawn) when there is no outline.
void DrawVectorStrip(engine::Vector3 p, engine::Vector3 c, float r, engine::Color color);
bool DrawVectorOutline(engine::Vector3 p, engine::Vector3 c, float r, float extent, engine::Color color);

// Draws the texture into the pixel rectangle of target through the material, under the target's
// pixel projection (top-left origin); the active target is cleared afterwards.
void DrawIntoTarget(engine::RenderTexture& target, engine::Vector2 projectionSize, engine::Rect rect,
                    engine::Texture* texture, engine::Material* material);

// Draws the whole of rt into otherRt through the material, under rt's pixel projection; nothing
// unless both exist.
void DrawWholeTexture(engine::RenderTexture* rt, engine::RenderTexture* otherRt, engine::Material* material);

// The isErase setter of every painter: the same value changes nothing; otherwise the flag is
// stored and, once initialised, the painter's eraser table applied.
template <class Painter> void SetEraserFlag(Painter& painter, bool eraser) {
    if (eraser == painter.m_isEraser)
        return;
    painter.m_isEraser = eraser;
    if (painter.IsInited())
        painter.ApplyPenBlend();
}

// Clears depth and colour of the target; the active target is cleared afterwards.
void ClearTarget(engine::RenderTexture& target, engine::Color color);
// Copies the texture over the whole target; the active target is cleared afterwards.
void CopyIntoTarget(engine::Texture& source, engine::RenderTexture& target);

// The colour ResetCanvas clears to: (canvas RGB, 1) for an eraser, transparent black for line
// painting, (canvas RGB, 0) otherwise.
engine::Color ResetColor(bool eraser, bool lineType, engine::Color canvas);

// ShowScribbleComplete of the painters: nothing for line types; an eraser clears rt to
// (canvas RGB, 0); otherwise the source picture (when there is one) is copied into rt.
void ShowCompletePicture(engine::RenderTexture* rt, PenFamily family, bool eraser, engine::Color canvas,
                         engine::Texture* source);

// The pen blend state ("_BlendSrc", "_BlendDst"; "_FactorA" when >= 0).
void SetPenBlend(engine::Material& pen, int src, int dst, float factorA = -1);

// The eraser tables of the painters: "_Cutoff" 0, then eraser 0/10; off: line pens 5/10, None 5/5,
// scribble pens 5/scribbleDst. With lineFactorA, line pens also get "_FactorA" 0 (eraser) or 1.
// The family of a painter's paint type (each painter's PaintType has DrawLine, DrawColorfulLine and
// None; the scribble types are the rest).
template <class Type> PenFamily FamilyOf(Type type) {
    if (type == Type::DrawLine || type == Type::DrawColorfulLine)
        return PenFamily::Line;
    return type == Type::None ? PenFamily::None : PenFamily::Scribble;
}
void ApplyEraserTable(engine::Material& pen, bool eraser, PenFamily family, bool lineFactorA,
                      int scribbleDst);

} // namespace shell
