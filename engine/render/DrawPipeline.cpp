// The draw pipeline.
#include "engine/render/DrawPipeline.h"

#include "engine/render/Material.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace engine {

namespace {

// Turns a draw call into clipped screen triangles and passes them to the rasterizer with a span
// job as their sink. Draw runs Prepare, which checks the call, resolves shader properties and
// fills the job, then the vertex stage, then primitive assembly. Triangles wholly inside the
// planes go straight to the rasterizer, others are clipped first, and lines become thin quads. The
// steps share member state that Prepare sets up, so it must come first and a pipeline handles one
// call at a time. OverdrawInvariant runs the same first stages on four probe vertices and draws
// nothing.
const int kMainTex = ShaderPropertyID("_MainTex");

// Indexed by the DefaultTexture value, so the order must follow that enum. Samplers keep pointers
// into this array, which is why it has static storage.
const uint32_t kDefaultPixels[4] = {0xFFFFFFFFu, 0xFF000000u, 0x00000000u, 0x80808080u};

// A fresh sampler, made in place (assigning a temporary would build and then copy the level table).
void ResetSampler(Sampler& s) {
    std::destroy_at(&s);
    std::construct_at(&s);
}

void DescribeDefault(DefaultTexture which, Sampler& s) {
    ResetSampler(s);
    s.levels[0] = {&kDefaultPixels[int(which)], 1, 1};
    s.levelCount = 1;
}

// The vertex stage for programs without a function of their own. The tint multiplies the vertex
// colour, or white when the program ignores vertex colours; a negative tintIndex means no tint.
void StandardVertex(const ShaderContext& context, const ShaderProgram& program, int tintIndex,
                    const VertexInput& in, VertexOutput& out) {
    out.clip = context.ObjectToClip() * Vector4(in.position, 1.0f);
    out.varyings[VaryingU] = in.uv.x;
    out.varyings[VaryingV] = in.uv.y;
    Color c = program.useVertexColor ? in.color : Color::White();
    if (tintIndex >= 0)
        c = c * context.GetColor(tintIndex);
    out.varyings[VaryingR] = c.r;
    out.varyings[VaryingG] = c.g;
    out.varyings[VaryingB] = c.b;
    out.varyings[VaryingA] = c.a;
}

// Textures and matrices match only their own kind. The other types all live in the value's vector,
// so a float given for a declared colour is accepted.
bool Compatible(ShaderPropertyType declared, ShaderPropertyType given) {
    bool declaredTexture = declared == ShaderPropertyType::Texture,
         givenTexture = given == ShaderPropertyType::Texture;
    bool declaredMatrix = declared == ShaderPropertyType::Matrix,
         givenMatrix = given == ShaderPropertyType::Matrix;
    return declaredTexture == givenTexture && declaredMatrix == givenMatrix;
}

bool Finite(const Vector4& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(p.w);
}

// The smallest w let through to the perspective division, which keeps 1 / w at or below about a
// million.
constexpr float kMinW = 1e-6f;

} // namespace

void DrawPipeline::Resolve(const DrawCall& call, const ShaderProgram& program) {
    ShaderContext& c = m_context;
    c.m_objectToWorld = call.objectToWorld;
    c.m_worldToView = call.worldToView;
    c.m_projection = call.projection;
    // Successive draws of one camera share the view and projection, and immediate-mode shapes the
    // object's place too: the products are kept.
    const bool viewChanged = std::memcmp(&call.projection, &m_projection, sizeof(Matrix4x4)) != 0 ||
                             std::memcmp(&call.worldToView, &m_worldToView, sizeof(Matrix4x4)) != 0;
    // The comparison is bitwise, so at worst, as with 0 against -0, a product is computed again
    // needlessly.
    if (viewChanged) {
        m_projection = call.projection;
        m_worldToView = call.worldToView;
        m_viewProjection = call.projection * call.worldToView;
    }
    // A changed view also invalidates the object's product, and m_viewProjection has to be up to
    // date before it is used here.
    if (viewChanged || std::memcmp(&call.objectToWorld, &m_objectToWorld, sizeof(Matrix4x4)) != 0) {
        m_objectToWorld = call.objectToWorld;
        m_objectToClip = m_viewProjection * call.objectToWorld;
    }
    c.m_objectToClip = m_objectToClip;
    c.m_targetWidth = call.target->Width();
    c.m_targetHeight = call.target->Height();
    c.m_samplerCount = 0;
    const PropertySheet& material = call.material->Properties();
    for (size_t i = 0; i < program.properties.size(); ++i) {
        const ShaderPropertyDecl& d = program.properties[i];
        const int id = program.propertyIds[i];
        // The draw's own block comes first, then the material, then the declared default. A block
        // value of the wrong kind does not hide the material's value.
        const PropertyValue* v = call.block ? call.block->Find(id) : nullptr;
        if (!v || !Compatible(d.type, v->type))
            v = material.Find(id);
        if (v && !Compatible(d.type, v->type))
            v = nullptr;
        switch (d.type) {
        case ShaderPropertyType::Texture: {
            // A texture given with the call overrides both block and material, but only for the
            // main texture property.
            Texture* texture =
                (id == kMainTex && call.mainTexture) ? call.mainTexture : (v ? v->texture.Get() : nullptr);
            Sampler& s = c.m_samplers[c.m_samplerCount];
            ResetSampler(s);
            // Also covers a texture that exists but cannot be sampled. DescribeDefault resets the
            // sampler again, so nothing half filled remains.
            if (!texture || !texture->DescribeForSampling(s))
                DescribeDefault(d.defaultTexture, s);
            // Samplers are packed, and m_samplerOf leads from property to slot: with texture,
            // colour, texture declared, properties 0 and 2 get slots 0 and 1.
            c.m_samplerOf[i] = c.m_samplerCount++;
            break;
        }
        case ShaderPropertyType::Matrix:
            // Matrices are kept by pointer while plain values are copied, so the block, the
            // material and the program must stay unchanged until the draw is done.
            c.m_matrices[i] = v ? &v->matrix : &d.defaultMatrix;
            break;
        default:
            c.m_values[i] = v ? v->vector : d.defaultValue;
            break;
        }
    }
}

// Null has two meanings, told apart by drawable: false when the call cannot be drawn at all, true
// when it is valid but would show nothing.
const ShaderProgram* DrawPipeline::Prepare(const DrawCall& call, bool& drawable) {
    drawable = false;
    if (!call.material || !call.target || !call.target->Allocated() || !call.geometry.positions)
        return nullptr;
    const ShaderProgram* program = call.material->DrawProgram();
    if (!program)
        return nullptr;
    drawable = true;
    RenderSurface& target = *call.target;
    RenderState state = call.material->ResolveRenderState(*program);
    // Limiting the clip to the target's bounds is what keeps the rasterizer inside the surface,
    // whatever rectangle the call asks for.
    m_clip = call.clip.Intersect(target.Bounds());
    m_viewport = call.viewport;
    // Compare function Never rejects the draw only if there is a depth buffer; without one no test
    // takes place.
    if (m_clip.Empty() || m_viewport.Empty() || (state.zTest == CompareFunction::Never && target.HasDepth()))
        return nullptr;

    Resolve(call, *program);
    m_scratch.Reserve(target.Width());
    m_varyingCount = program->varyingCount;

    SpanJob& job = m_job;
    // Starts from a fresh job, so no setting of the previous draw carries over.
    job = SpanJob();
    job.surface = &target;
    job.depthWrite = target.HasDepth() && state.zWrite;
    job.zTest = state.zTest;
    job.depthTest = target.HasDepth() && state.zTest != CompareFunction::Always &&
                    state.zTest != CompareFunction::Disabled;
    // Nothing can fail LessEqual against a depth buffer still uniformly at the far plane.
    if (job.depthTest && !job.depthWrite && state.zTest == CompareFunction::LessEqual &&
        target.DepthUniform() && target.UniformDepth() >= 1.0f)
        job.depthTest = false;
    job.blend = GetBlendFunction(state.srcBlend, state.dstBlend);
    job.premultiply = program->premultiplyAlpha;
    // The usual premultiplied blend takes the straight source and premultiplies as it blends.
    if (job.premultiply && state.srcBlend == BlendFactor::One &&
        state.dstBlend == BlendFactor::OneMinusSrcAlpha) {
        job.blend = GetPremultiplyingBlendFunction();
        job.premultiply = false;
    }
    job.colorMask = state.colorMask;
    job.alphaThreshold = state.alphaCutoff > 0 ? SpanJob::AlphaThreshold(state.alphaCutoff) : 0;
    job.model = program->model;
    job.program = program;
    job.context = &m_context;
    job.varyingCount = program->varyingCount;
    job.scratch = &m_scratch;
    // Points into the context's sampler array, so Resolve must already have filled it.
    if (program->model == FragmentModel::TextureTint)
        job.mainTexture = &m_context.m_samplers[m_context.m_samplerOf[program->mainTexIndex]];

    if (call.cullOff || state.cull == CullMode::Off)
        m_cull = FaceCull::None;
    else {
        // Clockwise on screen faces the viewer.
        bool cullBack = (state.cull == CullMode::Back) != call.invertCulling;
        // Mirrored views reverse the winding: Back normally drops counter-clockwise triangles, and
        // with invertCulling clockwise ones.
        m_cull = cullBack ? FaceCull::CounterClockwise : FaceCull::Clockwise;
    }
    // The side planes lie far outside the viewport, so triangles that merely cross its edge are
    // cut by m_clip instead of being split. At the guard a vertex is an eighth of the coordinate
    // limit from the viewport's centre. The guard never falls below 1, or visible parts would be
    // clipped. The viewport is known not to be empty here, so the division is valid.
    m_guardX = std::max(1.0f, kRasterCoordinateLimit * 0.25f / float(m_viewport.width));
    m_guardY = std::max(1.0f, kRasterCoordinateLimit * 0.25f / float(m_viewport.height));
    // (Outcode tests them in short form: keep the two together.)
    const ClipPlane planes[kPlaneCount] = {
        {0, 0, 0, 1},  // w > 0 (offset, see Distance)
        {0, 0, 1, 1},  // near: z >= -w
        {0, 0, -1, 1}, // far: z <= w
        {-1, 0, 0, m_guardX}, {1, 0, 0, m_guardX}, {0, -1, 0, m_guardY}, {0, 1, 0, m_guardY},
    };
    std::copy_n(planes, kPlaneCount, m_planes);
    return program;
}

void DrawPipeline::VertexStage(const GeometryView& g, const ShaderProgram& program) {
    // A negative count is treated as none. The vector is reused between draws.
    m_vertices.resize(size_t(std::max(0, g.vertexCount)));
    const int tintIndex = program.colorIndex;
    for (int i = 0; i < g.vertexCount; ++i) {
        VertexInput in;
        in.position = g.positions[i];
        if (g.uvs)
            in.uv = g.uvs[i];
        // Float colours win over packed ones when both are given; attributes without an array keep
        // the defaults of VertexInput.
        if (g.colors)
            in.color = g.colors[i];
        else if (g.colors32)
            in.color = Color(g.colors32[i]);
        if (g.normals)
            in.normal = g.normals[i];
        VertexOutput out;
        if (program.vertex)
            program.vertex(m_context, in, out);
        else
            StandardVertex(m_context, program, tintIndex, in, out);
        ClipVertex& v = m_vertices[size_t(i)];
        v.position = out.clip;
        std::copy_n(out.varyings, kMaxVaryings, v.varyings);
    }
}

bool DrawPipeline::Draw(const DrawCall& call) {
    bool drawable = false;
    const ShaderProgram* program = Prepare(call, drawable);
    // A valid call that would show nothing still reports success.
    if (!program)
        return drawable;
    const GeometryView& g = call.geometry;
    VertexStage(g, *program);
    const int perPrimitive = g.topology == PrimitiveTopology::Lines ? 2 : 3;
    // Lines are clipped from the clip-space vertices and never read the outcodes or screen
    // positions.
    if (perPrimitive == 3)
        ScreenStage();

    // Primitive assembly.
    int count = g.indices ? g.indexCount : g.vertexCount;
    auto index = [&](int i) { return g.indices ? g.indices[i] : i; };
    // A trailing incomplete primitive is dropped: seven indices make two triangles.
    for (int i = 0; i + perPrimitive <= count; i += perPrimitive) {
        int i0 = index(i), i1 = index(i + 1), i2 = perPrimitive == 3 ? index(i + 2) : 0;
        // A bad index loses only its own primitive. For lines i2 is 0, which fails only when there
        // are no vertices, and then i0 fails too.
        if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= g.vertexCount || i1 >= g.vertexCount || i2 >= g.vertexCount)
            continue;
        if (perPrimitive == 3)
            Triangle(size_t(i0), size_t(i1), size_t(i2));
        else
            Line(m_vertices[size_t(i0)], m_vertices[size_t(i1)]);
    }
    // Reported even if every primitive was clipped or culled away.
    call.target->MarkModified();
    if (m_job.depthWrite)
        call.target->MarkDepthWritten();
    return true;
}

bool DrawPipeline::OverdrawInvariant(const DrawCall& call, Vector2 uv, Color color) {
    // The vertex stage at the origin and one unit along each axis: the same varyings and w at all
    // four mean that every vertex shades alike, with no perspective (the stage is affine).
    const Vector3 positions[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const Vector2 uvs[4] = {uv, uv, uv, uv};
    const Color colors[4] = {color, color, color, color};
    // The copy keeps material, target and matrices but points at the local arrays, so it must not
    // outlive this function.
    DrawCall samples = call;
    samples.geometry = GeometryView();
    samples.geometry.positions = positions;
    samples.geometry.vertexCount = 4;
    samples.geometry.uvs = uvs;
    samples.geometry.colors = colors;
    bool drawable = false;
    const ShaderProgram* program = Prepare(samples, drawable);
    if (!program)
        return false;
    VertexStage(samples.geometry, *program);
    const ClipVertex& v = m_vertices[0];
    // Written as a negation so that a NaN w is refused too.
    if (!(v.position.w > 0) || !std::isfinite(v.position.w))
        return false;
    // The comparison is exact: the smallest difference between vertices, or a NaN varying, answers
    // false.
    for (size_t i = 1; i < 4; ++i)
        if (m_vertices[i].position.w != v.position.w ||
            !std::equal(v.varyings, v.varyings + m_varyingCount, m_vertices[i].varyings))
            return false;
    TriangleSetup t;
    t.varyingCount = m_varyingCount;
    t.z = t.invW = {0, 0, 0};
    for (int k = 0; k < StandardVaryingCount || k < m_varyingCount; ++k) {
        const bool given = k < m_varyingCount;
        // A plane without slope in x or y, holding the shared value. Standard varyings the program
        // does not supply become zero and are not marked flat.
        t.varyings[k] = {0, 0, given ? double(v.varyings[k]) : 0.0};
        t.flat[k] = given;
        t.flatValue[k] = given ? v.varyings[k] : 0;
    }
    return m_job.OverdrawInvariant(t);
}

// Needs w of at least kMinW, which an outcode of 0 or clipping provides. With a viewport 800 wide
// at x 0, clip x 1 and w 2 give (0.5 + 1) * 0.5 * 800 = 600. Depth goes from -1..1 to 0..1.
// Varyings stay undivided, and invW travels with them.
void DrawPipeline::ToScreen(const ClipVertex& v, ScreenVertex& s) const {
    float invW = 1.0f / v.position.w;
    s.x = float(m_viewport.x) + (v.position.x * invW + 1.0f) * 0.5f * float(m_viewport.width);
    s.y = float(m_viewport.y) + (v.position.y * invW + 1.0f) * 0.5f * float(m_viewport.height);
    s.z = v.position.z * invW * 0.5f + 0.5f;
    s.invW = invW;
    std::copy_n(v.varyings, m_varyingCount, s.varyings);
}

// Zero or more is inside. Only the w plane is moved by kMinW, so a point exactly at w 0 counts as
// outside.
float DrawPipeline::Distance(int p, const Vector4& v) const {
    return m_planes[p].Distance(v) - (p == 0 ? kMinW : 0.0f);
}

uint8_t DrawPipeline::Outcode(const Vector4& v) const {
    // Must come first: comparisons with NaN are false, so such a point would otherwise pass as
    // inside every plane.
    if (!Finite(v))
        return kNotFinite;
    // Distance for each plane of m_planes, without the terms that are zero for a finite point (what
    // is left is the same sum, so the same sign).
    const float gx = m_guardX * v.w, gy = m_guardY * v.w;
    // The order must match m_planes, since bit p also selects plane p in ClipTriangle. With guard
    // 2, the point (3, 0, 0) at w 1 has gx - x = -1, which sets bit 3, code 8.
    const bool outside[kPlaneCount] = {v.w - kMinW < 0, v.z + v.w < 0, v.w - v.z < 0, gx - v.x < 0,
                                       v.x + gx < 0,    gy - v.y < 0,  v.y + gy < 0};
    unsigned code = 0;
    for (int p = 0; p < kPlaneCount; ++p)
        code |= unsigned(outside[p]) << p;
    return uint8_t(code);
}

void DrawPipeline::ScreenStage() {
    const size_t n = m_vertices.size();
    m_outcodes.resize(n);
    if (m_screen.size() < n)
        m_screen.resize(n);
    // Projects each vertex once, however many triangles share it. Vertices with a non-zero outcode
    // get no screen position, and m_screen may hold an older draw's value there, so the outcode
    // has to be checked before reading it.
    for (size_t i = 0; i < n; ++i) {
        m_outcodes[i] = Outcode(m_vertices[i].position);
        if (m_outcodes[i] == 0)
            ToScreen(m_vertices[i], m_screen[i]);
    }
}

void DrawPipeline::Triangle(size_t i0, size_t i1, size_t i2) {
    const unsigned outside = unsigned(m_outcodes[i0] | m_outcodes[i1] | m_outcodes[i2]);
    if (outside == 0) { // the usual case: nothing to clip
        RasterizeTriangle(m_screen[i0], m_screen[i1], m_screen[i2], m_varyingCount, m_cull, m_clip,
                          m_job.Sink());
        return;
    }
    // Cutting edges with a NaN or infinite corner would spread it to new vertices, so the triangle
    // is dropped.
    if (outside & kNotFinite)
        return;
    const ClipVertex* const corners[3] = {&m_vertices[i0], &m_vertices[i1], &m_vertices[i2]};
    ClipTriangle(corners, outside);
}

void DrawPipeline::ClipTriangle(const ClipVertex* const input[3], unsigned outside) {
    // Each plane adds at most one vertex to a convex polygon, so three corners and seven planes
    // give at most ten.
    ClipVertex bufferA[16], bufferB[16];
    ClipVertex* poly = bufferA;
    int n = 3;
    for (int i = 0; i < 3; ++i)
        poly[i] = *input[i];
    {
        ClipVertex* next = bufferB;
        for (int p = 0; p < kPlaneCount && n >= 3; ++p) {
            // If no corner is outside a plane, no point cut from the edges can be either, so the
            // plane is skipped.
            if (!(outside & (1u << p)))
                continue;
            int m = 0;
            for (int i = 0; i < n; ++i) {
                const ClipVertex& u = poly[i];
                const ClipVertex& w = poly[(i + 1) % n];
                float du = Distance(p, u.position), dw = Distance(p, w.position);
                if (du >= 0)
                    next[m++] = u;
                if ((du >= 0) != (dw >= 0) && m < 16) {
                    // The signs differ, so the divisor is never zero. Distances 3 and -1 put the
                    // new vertex at t = 0.75. Blending in clip space, before the division by w,
                    // keeps the varyings correct in perspective.
                    float t = du / (du - dw);
                    ClipVertex& o = next[m++];
                    o.position = u.position + (w.position - u.position) * t;
                    for (int k = 0; k < m_varyingCount; ++k)
                        o.varyings[k] = u.varyings[k] + (w.varyings[k] - u.varyings[k]) * t;
                }
            }
            std::swap(poly, next);
            n = m;
        }
    }
    if (n < 3)
        return;
    ScreenVertex screen[16];
    for (int i = 0; i < n; ++i)
        ToScreen(poly[i], screen[i]);
    SpanSink sink = m_job.Sink();
    // The clipped polygon is convex, so a fan from its first vertex covers it: five vertices make
    // three triangles. Culling happens here, per triangle.
    for (int i = 1; i + 1 < n; ++i)
        RasterizeTriangle(screen[0], screen[i], screen[i + 1], m_varyingCount, m_cull, m_clip, sink);
}

void DrawPipeline::Line(const ClipVertex& a, const ClipVertex& b) {
    // Clip the segment parametrically against the same planes as triangles.
    if (!Finite(a.position) || !Finite(b.position))
        return;
    // The visible part of the segment, narrowed plane by plane: an end that is outside moves in to
    // the crossing, so distances -1 and 3 raise t0 to 0.25.
    float t0 = 0, t1 = 1;
    for (int p = 0; p < kPlaneCount; ++p) {
        float da = Distance(p, a.position), db = Distance(p, b.position);
        if (da < 0 && db < 0)
            return;
        if (da < 0)
            t0 = std::max(t0, da / (da - db));
        else if (db < 0)
            t1 = std::min(t1, da / (da - db));
    }
    // The start has passed the end, so no part is inside all planes at once.
    if (t0 >= t1)
        return;
    auto at = [&](float t) {
        ClipVertex v;
        v.position = a.position + (b.position - a.position) * t;
        for (int k = 0; k < m_varyingCount; ++k)
            v.varyings[k] = a.varyings[k] + (b.varyings[k] - a.varyings[k]) * t;
        ScreenVertex s;
        ToScreen(v, s);
        return s;
    };
    ScreenVertex p0 = at(t0), p1 = at(t1);
    float dx = p1.x - p0.x, dy = p1.y - p0.y;
    float length = std::sqrt(dx * dx + dy * dy);
    // Ends that fall on one screen point give no direction to widen, so nothing is drawn.
    if (length <= 0)
        return;
    // Half a pixel to each side of the segment.
    float nx = -dy / length * 0.5f, ny = dx / length * 0.5f;
    // The corners run around the quad, so it splits along 0-2. A horizontal line gets ny 0.5 and
    // is one pixel thick whatever its depth.
    ScreenVertex q[4] = {p0, p0, p1, p1};
    q[0].x += nx, q[0].y += ny;
    q[1].x -= nx, q[1].y -= ny;
    q[2].x -= nx, q[2].y -= ny;
    q[3].x += nx, q[3].y += ny;
    SpanSink sink = m_job.Sink();
    // The winding depends on which way the line runs, so culling is off for both halves.
    RasterizeTriangle(q[0], q[1], q[2], m_varyingCount, FaceCull::None, m_clip, sink);
    RasterizeTriangle(q[0], q[2], q[3], m_varyingCount, FaceCull::None, m_clip, sink);
}

} // namespace engine
