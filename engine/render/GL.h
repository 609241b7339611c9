// Immediate-mode drawing, as scripts and painters use it: the matrix stack and projections (pixel,
// orthographic), primitives built vertex by vertex with texture coordinates and colours and drawn
// with the material pass set by Material::SetPass, clearing, and inverted culling. A facade over the
// current world's graphics device; main thread.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class GL {
public:
    static constexpr int LINES = 1;
    static constexpr int LINE_STRIP = 2;
    static constexpr int TRIANGLES = 4;
    static constexpr int TRIANGLE_STRIP = 5;
    static constexpr int QUADS = 7;

    // Saves / restores the projection and model-view matrices.
    static void PushMatrix();
    static void PopMatrix();
    static void LoadIdentity();
    // Projection (0, 1) x (0, 1), identity model-view.
    static void LoadOrtho();
    // Projection of pixel coordinates of the active target, bottom-left origin.
    static void LoadPixelMatrix();
    // Projection mapping left..right and bottom..top to the target (top 0, bottom height gives a
    // top-left origin), identity model-view.
    static void LoadPixelMatrix(float left, float right, float bottom, float top);
    static void LoadProjectionMatrix(const Matrix4x4& projection);
    static Matrix4x4 Modelview();
    static void SetModelview(const Matrix4x4& m);
    static void MultMatrix(const Matrix4x4& m);

    // mode: LINES, LINE_STRIP, TRIANGLES, TRIANGLE_STRIP or QUADS.
    static void Begin(int mode);
    static void End();
    static void Vertex3(float x, float y, float z);
    static void Vertex(Vector3 v);
    static void TexCoord2(float u, float v);
    static void TexCoord(Vector3 uv);
    static void Color(engine::Color color);
    // Whether a primitive with this texture coordinate and colour on every vertex, drawn now with
    // the material pass, gives the same pixels however many times it covers one: its blend replaces
    // them with one colour or leaves them as they are, with no depth test or write in the way. Such a
    // shape may be drawn as its outline instead of as overlapping pieces.
    static bool OverdrawInvariant(Vector2 uv, engine::Color color);

    // Clears the viewport of the active target.
    static void Clear(bool clearDepth, bool clearColor, engine::Color color, float depth = 1.0f);
    static void Viewport(Rect pixels);
    static bool InvertCulling();
    static void SetInvertCulling(bool invert);
};

} // namespace engine
