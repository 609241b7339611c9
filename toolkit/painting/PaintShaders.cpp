// The painting shaders (see the header for what each computes).
#include "toolkit/painting/PaintShaders.h"

#include "engine/render/ShaderRegistry.h"

#include <mutex>

namespace shell {

using engine::Color;
using engine::FragmentSpan;
using engine::ShaderContext;
using engine::ShaderProgram;
using engine::ShaderPropertyDecl;

namespace {

// Property indices, in declaration order (shared by every painting program).
enum : int {
    // These values index the property list built in PaintProgram, so both must keep the same
    // order; inserting an entry in just one of them makes the later lookups read the wrong
    // property.
    kMainTex,
    kColor,
    kFactorA,
    kAlpha,
    kMaskTex,
    kSourceTex,
    kRenderTex,
    kCutoff,
    kBlendSrc,
    kBlendDst,
    kCullMode,
};

// Blends between ignoring the colour's alpha and applying it in full. With "_Alpha" 0.8 and a
// colour alpha of 0.5, a factor of 0 gives 0.8, a factor of 0.5 gives 0.6 and a factor of 1 gives
// 0.4.
float PenAlpha(const ShaderContext& c) {
    float factor = c.GetFloat(kFactorA);
    return c.GetFloat(kAlpha) * (1 - factor + factor * c.GetColor(kColor).a);
}

// Pen: the standard stage with "_Color" alone as the colour, its alpha replaced by the pen alpha.
void PenVertex(const ShaderContext& c, const engine::VertexInput& in, engine::VertexOutput& out) {
    out.clip = c.ObjectToClip() * engine::Vector4(in.position, 1.0f);
    out.varyings[engine::VaryingU] = in.uv.x;
    out.varyings[engine::VaryingV] = in.uv.y;
    Color tint = c.GetColor(kColor);
    out.varyings[engine::VaryingR] = tint.r;
    out.varyings[engine::VaryingG] = tint.g;
    out.varyings[engine::VaryingB] = tint.b;
    out.varyings[engine::VaryingA] = PenAlpha(c);
}

void CanvasFragment(const ShaderContext& c, const FragmentSpan& span) {
    const engine::Sampler& main = c.GetTexture(kMainTex);
    const engine::Sampler& mask = c.GetTexture(kMaskTex);
    Color tint = c.GetColor(kColor);
    // Replaces the colour's own alpha, which PenAlpha has already weighed in; keeping it too would
    // count it twice. The tint does not vary over the span, so it is worked out once before the
    // loop.
    tint.a = PenAlpha(c);
    for (int i = 0; i < span.count; ++i) {
        float u = span.varyings[engine::VaryingU][i], v = span.varyings[engine::VaryingV][i];
        Color s = main.SampleColor(u, v) * tint;
        // Only the mask's alpha matters, its colour is ignored.
        s.a *= mask.SampleColor(u, v).a;
        span.out[i] = s;
    }
}

Color Reveal(const ShaderContext& c, float u, float v) {
    // The canvas colour tints the picture; its alpha is not the canvas's visibility (a scribble
    // painter's canvas colour starts transparent), the render texture's alpha is.
    Color s = c.GetTexture(kSourceTex).SampleColor(u, v);
    const Color tint = c.GetColor(kColor);
    s.r *= tint.r;
    s.g *= tint.g;
    s.b *= tint.b;
    // The three alphas multiply, so a zero in one of them hides the pixel. A source alpha of 1, a
    // stroke alpha of 0.5 and a mask alpha of 0.5 give 0.25.
    s.a *= c.GetTexture(kRenderTex).SampleColor(u, v).a * c.GetTexture(kMaskTex).SampleColor(u, v).a;
    return s;
}

void ScribbleFragment(const ShaderContext& c, const FragmentSpan& span) {
    for (int i = 0; i < span.count; ++i)
        span.out[i] = Reveal(c, span.varyings[engine::VaryingU][i], span.varyings[engine::VaryingV][i]);
}

void ScribbleOverlayFragment(const ShaderContext& c, const FragmentSpan& span) {
    for (int i = 0; i < span.count; ++i) {
        Color s = Reveal(c, span.varyings[engine::VaryingU][i], span.varyings[engine::VaryingV][i]);
        // Colour is multiplied here because the One/Zero blend copies the result without applying
        // alpha. A red of 0.8 at alpha 0.5 is stored as 0.4.
        span.out[i] = Color(s.r * s.a, s.g * s.a, s.b * s.a, s.a);
    }
}

// Builds what the painting programs share; RegisterAll then adds the stages that differ.
ShaderProgram PaintProgram(const char* name, int src, int dst) {
    using D = ShaderPropertyDecl;
    using engine::DefaultTexture;
    ShaderProgram p;
    p.name = name;
    p.properties = {D::OfTexture("_MainTex"),
                    D::OfColor("_Color", Color::White()),
                    D::OfFloat("_FactorA", 0),
                    D::OfFloat("_Alpha", 1),
                    D::OfTexture("_MaskTex", DefaultTexture::White),
                    D::OfTexture("_SourceTex", DefaultTexture::White),
                    D::OfTexture("_RenderTex", DefaultTexture::Clear),
                    D::OfFloat("_Cutoff", 0),
                    D::OfInt("_BlendSrc", src),
                    D::OfInt("_BlendDst", dst),
                    D::OfInt("_CullMode", 0)};
    p.renderQueue = engine::RenderQueue::Transparent;
    // The same pair also supplies the defaults of "_BlendSrc" and "_BlendDst" above, so the fixed
    // state and an unmodified material agree.
    p.state.srcBlend = engine::BlendFactor(src);
    p.state.dstBlend = engine::BlendFactor(dst);
    p.state.cull = engine::CullMode::Off;
    // With the depth test passing and nothing written to depth, layered canvases at the same depth
    // do not reject one another and draw order decides what is on top.
    p.state.zTest = engine::CompareFunction::Always;
    p.state.zWrite = false;
    return p;
}

void RegisterAll() {
    ShaderProgram pen = PaintProgram(PaintShader::Pen, 5, 10);
    // This model multiplies the texture by the interpolated colour with no fragment function of
    // its own, which is why PenVertex has to put the finished pen alpha into the varyings.
    pen.model = engine::FragmentModel::TextureTint;
    pen.vertex = &PenVertex;
    engine::ShaderRegistry::Register(pen);

    ShaderProgram canvas = PaintProgram(PaintShader::Canvas, 5, 10);
    canvas.fragment = &CanvasFragment;
    engine::ShaderRegistry::Register(canvas);

    ShaderProgram scribble = PaintProgram(PaintShader::Scribble, 5, 10);
    scribble.fragment = &ScribbleFragment;
    engine::ShaderRegistry::Register(scribble);

    ShaderProgram overlay = PaintProgram(PaintShader::ScribbleOverlay, 1, 0);
    overlay.fragment = &ScribbleOverlayFragment;
    engine::ShaderRegistry::Register(overlay);
}

} // namespace

void RegisterPaintShaders() {
    static std::once_flag once;
    // Repeated calls do nothing once registration has finished, so callers need not track whether
    // it has run.
    std::call_once(once, RegisterAll);
}

} // namespace shell
