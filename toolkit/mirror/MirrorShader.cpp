// The mirror program: projective coordinates from the vertex stage, divided per pixel.
#include "toolkit/mirror/MirrorShader.h"

#include "engine/render/ShaderRegistry.h"

#include <cmath>

namespace shell {

namespace {

using namespace engine;

// Draws a mirror surface by projecting a reflection texture onto it. The vertex stage passes on
// undivided projective coordinates and the tint, and the fragment stage divides and samples.
// RegisterMirrorShader ties both to the property list and hands the program to the registry.
constexpr int kReflection = 0, kProjMatrix = 1, kColor = 2;
// The extra slot directly after the standard varyings; varyingCount must include it.
constexpr int kProjW = StandardVaryingCount;

float Length(Vector4 v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

void MirrorVertex(const ShaderContext& c, const VertexInput& in, VertexOutput& out) {
    out.clip = c.ObjectToClip() * Vector4(in.position, 1);
    // "_ProjMatrix" takes positions in the mirror's unscaled space: the object's, times its scale.
    const Matrix4x4& toWorld = c.ObjectToWorld();
    // The column lengths of the object-to-world matrix are the axis scales: x 0.5 at scale 2
    // becomes 1.
    Vector4 p(in.position.x * Length(toWorld.GetColumn(0)), in.position.y * Length(toWorld.GetColumn(1)),
              in.position.z * Length(toWorld.GetColumn(2)), 1);
    Vector4 uvw = c.GetMatrix(kProjMatrix) * p;
    Color tint = c.GetColor(kColor);
    out.varyings[VaryingU] = uvw.x;
    out.varyings[VaryingV] = uvw.y;
    out.varyings[kProjW] = uvw.w;
    out.varyings[VaryingR] = tint.r;
    out.varyings[VaryingG] = tint.g;
    out.varyings[VaryingB] = tint.b;
    out.varyings[VaryingA] = tint.a;
}

void MirrorFragment(const ShaderContext& c, const FragmentSpan& span) {
    const Sampler& reflection = c.GetTexture(kReflection);
    for (int i = 0; i < span.count; ++i) {
        float w = span.varyings[kProjW][i];
        // Dividing per pixel keeps the projection correct across a triangle. A w of 0 samples at
        // (0, 0) instead of dividing by zero.
        float inv = w != 0 ? 1.0f / w : 0.0f;
        Color s = reflection.SampleColor(span.varyings[VaryingU][i] * inv, span.varyings[VaryingV][i] * inv);
        // Alpha comes from the tint alone.
        span.out[i] = Color(s.r * span.varyings[VaryingR][i], s.g * span.varyings[VaryingG][i],
                            s.b * span.varyings[VaryingB][i], span.varyings[VaryingA][i]);
    }
}

} // namespace

void RegisterMirrorShader() {
    using D = ShaderPropertyDecl;
    ShaderProgram p;
    p.name = kMirrorShader;
    // The order must match kReflection, kProjMatrix and kColor, which index this list.
    p.properties = {D::OfTexture("_ReflectionTex", DefaultTexture::Black), D::OfMatrix("_ProjMatrix"),
                    D::OfColor("_Color", Color::White())};
    p.renderQueue = RenderQueue::Geometry;
    p.state.cull = CullMode::Back;
    p.varyingCount = StandardVaryingCount + 1;
    p.vertex = &MirrorVertex;
    p.fragment = &MirrorFragment;
    ShaderRegistry::Register(p);
}

} // namespace shell
