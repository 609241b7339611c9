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
    // Signed distance of a clip-space point to one clipping plane (inside when >= 0).
    struct ClipPlane {
        float x, y, z, w;
        float Distance(const Vector4& p) const { return x * p.x + y * p.y + z * p.z + w * p.w; }
    };
    static constexpr int kPlaneCount = 7;
    static constexpr uint8_t kNotFinite = 0x80; // an outcode bit beside the planes' bits
    // Sets up the job and shader context for the call; null when it draws nothing, with drawable
    // false when it cannot draw at all (no material, shader or target).
    const ShaderProgram* Prepare(const DrawCall& call, bool& drawable);
    void Resolve(const DrawCall& call, const ShaderProgram& program);
    void VertexStage(const GeometryView& geometry, const ShaderProgram& program);
    // Each vertex's outcode, and its window position where the outcode is 0, once per draw: indexed
    // triangles share their corners.
    void ScreenStage();
    void Triangle(size_t i0, size_t i1, size_t i2);
    void ClipTriangle(const ClipVertex* const corners[3], unsigned outside);
    void Line(const ClipVertex& a, const ClipVertex& b);
    // Window position of v, and its first m_varyingCount varyings (the rest of s is left as it is).
    void ToScreen(const ClipVertex& v, ScreenVertex& s) const;
    // Distance to plane p, less the margin that keeps w away from 0 for the first.
    float Distance(int p, const Vector4& v) const;
    // Bit p set when v lies outside plane p; kNotFinite alone when a coordinate is not finite.
    uint8_t Outcode(const Vector4& v) const;

    ShaderContext m_context;
    SpanScratch m_scratch;
    SpanJob m_job;
    std::vector<ClipVertex> m_vertices;
    std::vector<uint8_t> m_outcodes;    // of m_vertices
    std::vector<ScreenVertex> m_screen; // of m_vertices whose outcode is 0
    ClipPlane m_planes[kPlaneCount] = {};
    PixelRect m_viewport, m_clip;
    FaceCull m_cull = FaceCull::None;
    int m_varyingCount = StandardVaryingCount;
    float m_guardX = 1, m_guardY = 1;
    // The last draw's projection, view and object matrices, and their products.
    Matrix4x4 m_projection = Matrix4x4::Identity(), m_worldToView = Matrix4x4::Identity(),
              m_viewProjection = Matrix4x4::Identity();
    Matrix4x4 m_objectToWorld = Matrix4x4::Identity(), m_objectToClip = Matrix4x4::Identity();
};

} // namespace engine
