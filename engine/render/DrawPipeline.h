// One draw call from geometry to pixels: the shader's vertex stage, clipping against the near and
// far planes (and a guard band far outside the viewport), the viewport transform, facing and
// culling, and rasterization with the span shading of the material's program. Lines become one-pixel
// wide quads. It also tells whether a primitive of one flat fragment shows its overdraw. Owned by the
// graphics device; main thread.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/RenderSurface.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/SpanShading.h"

#include <cstdint>
#include <vector>

namespace engine {

class Material;
class Texture;

enum class PrimitiveTopology : uint8_t { Triangles, Lines };

// Vertex data of a draw: positions are required, the other streams may be null (uv 0, colour white,
// normal 0). Indices are bounds-checked; without them vertices are taken in order.
struct GeometryView {
    const Vector3* positions = nullptr;
    int vertexCount = 0;
    const Vector2* uvs = nullptr;
    const Color* colors = nullptr;
    const Color32* colors32 = nullptr; // used when colors is null
    const Vector3* normals = nullptr;
    const int* indices = nullptr;
    int indexCount = 0;
    PrimitiveTopology topology = PrimitiveTopology::Triangles;
};

struct DrawCall {
    GeometryView geometry;
    Matrix4x4 objectToWorld = Matrix4x4::Identity();
    Matrix4x4 worldToView = Matrix4x4::Identity();
    Matrix4x4 projection = Matrix4x4::Identity();
    const Material* material = nullptr;
    const PropertySheet* block = nullptr; // per-renderer overrides
    Texture* mainTexture = nullptr;       // overrides "_MainTex" (sprites, DrawTexture, Blit)
    bool invertCulling = false;
    bool cullOff = false;
    RenderSurface* target = nullptr;
    PixelRect viewport;
    PixelRect clip; // viewport, scissor and target bounds together
};

class DrawPipeline {
public:
    // False when nothing could be drawn (no material, unknown shader, no target).
    bool Draw(const DrawCall& call);
    // Whether primitives with this uv and colour on every vertex, drawn as the call would draw (its
    // geometry aside), give the same pixels however many times they cover one: the vertex stage makes
    // them one flat, affine fragment and its span shading replaces or keeps the pixels (see
    // SpanJob::OverdrawInvariant). False when the call would draw nothing or cannot tell.
    bool OverdrawInvariant(const DrawCall& call, Vector2 uv, Color color);

private:
    struct ClipVertex {
        Vector4 position;
        float varyings[kMaxVaryings];
    };
    // Sets up the job and shader context for the call; null when it draws nothing, with drawable
    // false when it cannot draw at all (no material, shader or target).
    const ShaderProgram* Prepare(const DrawCall& call, bool& drawable);
    void Resolve(const DrawCall& call, const ShaderProgram& program);
    void VertexStage(const GeometryView& geometry, const ShaderProgram& program);
    void Triangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c);
    void Line(const ClipVertex& a, const ClipVertex& b);
    ScreenVertex ToScreen(const ClipVertex& v) const;

    ShaderContext m_context;
    SpanScratch m_scratch;
    SpanJob m_job;
    std::vector<ClipVertex> m_vertices;
    PixelRect m_viewport, m_clip;
    FaceCull m_cull = FaceCull::None;
    int m_varyingCount = StandardVaryingCount;
    float m_guardX = 1, m_guardY = 1;
    // The last draw's projection and view, and their product.
    Matrix4x4 m_projection = Matrix4x4::Identity(), m_worldToView = Matrix4x4::Identity(),
              m_viewProjection = Matrix4x4::Identity();
};

} // namespace engine
