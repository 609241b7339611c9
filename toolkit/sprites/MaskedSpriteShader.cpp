// The masked sprite program: a vertex stage that passes world and object positions on, and a span
// fragment that samples, tints and clips.
#include "toolkit/sprites/MaskedSpriteShader.h"

#include "engine/render/ShaderRegistry.h"

#include <algorithm>
#include <cmath>

namespace shell {

namespace {

using namespace engine;

// Implements the masked sprite shader as a pair of CPU functions. MaskedVertex tints the vertex
// colour and passes world and object positions along as extra varyings; MaskedFragment builds a
// ClipTest from the properties once per span, drops the pixels outside it and samples the texture
// for the rest. RegisterMaskedSpriteShader ties both to the shader's name. These slot numbers are
// positions in the property list declared there, so the two must keep the same order.
constexpr int kMainTex = 0, kColor = 1, kMaskType = 2, kMaskClip = 3, kRotation = 4;
// The extra varyings follow the standard ones; varyingCount in the registration has to cover all
// four.
constexpr int kWorldX = StandardVaryingCount, kWorldY = kWorldX + 1, kLocalX = kWorldX + 2,
              kLocalY = kWorldX + 3;

void MaskedVertex(const ShaderContext& c, const VertexInput& in, VertexOutput& out) {
    out.clip = c.ObjectToClip() * Vector4(in.position, 1);
    out.varyings[VaryingU] = in.uv.x;
    out.varyings[VaryingV] = in.uv.y;
    // Tinting per vertex leaves the fragment stage a single multiplication by the interpolated
    // colour.
    Color tint = c.GetColor(kColor);
    out.varyings[VaryingR] = in.color.r * tint.r;
    out.varyings[VaryingG] = in.color.g * tint.g;
    out.varyings[VaryingB] = in.color.b * tint.b;
    out.varyings[VaryingA] = in.color.a * tint.a;
    Vector3 world = c.ObjectToWorld().MultiplyPoint3x4(in.position);
    out.varyings[kWorldX] = world.x;
    out.varyings[kWorldY] = world.y;
    out.varyings[kLocalX] = in.position.x;
    out.varyings[kLocalY] = in.position.y;
}

// The clip box in the space the test runs in, and the turn applied to positions first.
struct ClipTest {
    bool active = false;
    bool local = false;
    float cs = 1, sn = 0;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;

    // Accepts opposite corners in either order: (5, 1) and (2, 4) give x from 2 to 5 and y from 1
    // to 4.
    void Box(float x0, float y0, float x1, float y1) {
        minX = std::min(x0, x1), maxX = std::max(x0, x1);
        minY = std::min(y0, y1), maxY = std::max(y0, y1);
    }
    // Edges count as inside. In the world test cs is 1 and sn is 0, so the position passes through
    // unturned.
    bool Keeps(float x, float y) const {
        float tx = x * cs - y * sn, ty = x * sn + y * cs;
        return tx >= minX && tx <= maxX && ty >= minY && ty <= maxY;
    }
};

ClipTest MakeClipTest(const ShaderContext& c) {
    ClipTest t;
    Vector4 clip = c.GetVector(kMaskClip);
    // The world box wins over the local rectangle, and "_Rotation" has no effect on it.
    if (c.GetFloat(kMaskType) > 0) {
        t.active = true;
        t.Box(clip.x, clip.y, clip.z, clip.w);
        return t;
    }
    // Both corners equal, as in the default, means no clipping. A rectangle empty in one direction
    // only still clips.
    if (clip.x == clip.z && clip.y == clip.w)
        return t;
    // The rectangle's corners are given in the object's space; turning positions and corners alike
    // by the opposite of "_Rotation" lines the rectangle up with the axes.
    t.active = t.local = true;
    float a = -c.GetFloat(kRotation) * Mathf::Deg2Rad;
    t.cs = std::cos(a), t.sn = std::sin(a);
    float ax = clip.x * t.cs - clip.y * t.sn, ay = clip.x * t.sn + clip.y * t.cs;
    float bx = clip.z * t.cs - clip.w * t.sn, by = clip.z * t.sn + clip.w * t.cs;
    // Turning can swap which corner is the smaller, and Box sorts them again. With "_Rotation" 90,
    // cs is 0 and sn is -1, so corners (0, 0) and (2, 1) become (0, 0) and (1, -2): x from 0 to 1,
    // y from -2 to 0.
    t.Box(ax, ay, bx, by);
    return t;
}

void MaskedFragment(const ShaderContext& c, const FragmentSpan& span) {
    const Sampler& texture = c.GetTexture(kMainTex);
    ClipTest clip = MakeClipTest(c);
    const float* xs = span.varyings[clip.local ? kLocalX : kWorldX];
    const float* ys = span.varyings[clip.local ? kLocalY : kWorldY];
    for (int i = 0; i < span.count; ++i) {
        if (clip.active && !clip.Keeps(xs[i], ys[i])) {
            // A dropped pixel skips the texture sample and leaves out[i] unwritten. Kept pixels do
            // not touch keep, so it must arrive non-zero.
            span.keep[i] = 0;
            continue;
        }
        Color s = texture.SampleColor(span.varyings[VaryingU][i], span.varyings[VaryingV][i]);
        span.out[i] = Color(s.r * span.varyings[VaryingR][i], s.g * span.varyings[VaryingG][i],
                            s.b * span.varyings[VaryingB][i], s.a * span.varyings[VaryingA][i]);
    }
}

} // namespace

void RegisterMaskedSpriteShader() {
    using D = ShaderPropertyDecl;
    ShaderProgram p;
    p.name = kMaskedSpriteShader;
    p.properties = {D::OfTexture("_MainTex"), D::OfColor("_Color", Color::White()),
                    D::OfFloat("_MaskType", 0), D::OfVector("_MaskClip", Vector4()),
                    D::OfFloat("_Rotation", 0)};
    p.renderQueue = RenderQueue::Transparent;
    p.state.srcBlend = BlendFactor::SrcAlpha;
    p.state.dstBlend = BlendFactor::OneMinusSrcAlpha;
    p.state.cull = CullMode::Off;
    p.state.zWrite = false;
    p.varyingCount = StandardVaryingCount + 4;
    p.vertex = &MaskedVertex;
    p.fragment = &MaskedFragment;
    ShaderRegistry::Register(p);
}

} // namespace shell
