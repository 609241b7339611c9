// What the rasterizer's row runs do with their pixels during one draw call: depth test, shading
// (the specialised texture-times-colour and colour loops, or the shader's fragment function),
// alpha clip, depth write, blending and the colour-write mask, into an RGBA8 or 5-6-5 target. A
// triangle of one colour with nothing else to do blends its runs straight into the target, and such
// a triangle whose blend replaces or keeps the pixels may cover them any number of times unseen.
// Set up by the draw pipeline for each draw; main thread.
#pragma once

#include "engine/render/Blend.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/RenderSurface.h"
#include "engine/render/ShaderProgram.h"

#include <cstdint>
#include <vector>

namespace engine {

// Scratch rows, sized to the widest target seen.
struct SpanScratch {
    std::vector<uint32_t> source, saved, expanded, columns;
    std::vector<uint8_t> keep;
    std::vector<float> depth, perspective, varyings;
    std::vector<Color> colors;
    int width = 0;
    void Reserve(int width);
};

struct SpanJob;
using ShadeFunction = void (*)(const SpanJob& job, const TriangleSetup& triangle, int y, int x, int count,
                               uint32_t* out, uint8_t* keep);

struct SpanJob {
    RenderSurface* surface = nullptr;
    bool depthTest = false;
    CompareFunction zTest = CompareFunction::LessEqual;
    bool depthWrite = false;
    BlendFunction blend = nullptr;
    uint8_t colorMask = ColorWriteAll;
    uint32_t alphaThreshold = 0; // keep pixels whose alpha byte is at least this (0: all)

    FragmentModel model = FragmentModel::Custom;
    bool premultiply = false;
    Sampler* mainTexture = nullptr;         // TextureTint
    const ShaderProgram* program = nullptr; // Custom
    ShaderContext* context = nullptr;       // its samplers follow the triangle's mip level
    int varyingCount = StandardVaryingCount;
    SpanScratch* scratch = nullptr;

    ShadeFunction shade = nullptr;                 // chosen per triangle
    uint32_t constantTexel = 0;                    // the colour of a triangle with one uv and a flat colour
    ConstantBlendFunction constantBlend = nullptr; // the blend's form for that colour, when it needs no more
    bool fill = false;                             // that form replaces the pixels with the colour

    SpanSink Sink() { return {&SpanJob::Begin, &SpanJob::Runs, this}; }

    // Whether a triangle like t (one uv and a flat colour) gives the same pixels however many times
    // it covers them: its colour replaces them (fill), or it leaves them as they are (a blend that
    // keeps the target, a colour "_Cutoff" discards). Sets the job up for t as its draw would.
    bool OverdrawInvariant(const TriangleSetup& t);

    // The smallest alpha byte that passes a "_Cutoff" of the given value.
    static uint32_t AlphaThreshold(float cutoff);

private:
    bool RepeatsPrevious(const TriangleSetup& triangle);
    ConstantBlendFunction ConstantForm() const;
    static void Begin(void* job, const TriangleSetup& triangle);
    static void Runs(void* job, const TriangleSetup& triangle, const SpanRun* runs, int count);
    void Span(const TriangleSetup& triangle, int y, int x, int count);
    void WriteRun(size_t index, const uint32_t* source, int count);

    float m_key[StandardVaryingCount + 1] = {}; // the previous triangle's flat varyings and footprint
    bool m_keyValid = false;
};

} // namespace engine
