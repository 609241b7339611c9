// Triangle rasterization in window coordinates (pixels from the bottom-left, row 0 at the bottom):
// vertices snapped to 1/16 pixel, exact integer edge functions with a top-left fill rule (an edge
// shared by two triangles covers each pixel centre once), facing from the winding (clockwise on
// screen is the front), and interpolation planes for depth, 1/w and the varyings, perspective-
// correct when the vertices' w differ. Covered pixels are handed to a sink as row runs, a batch
// at a time. Plain functions; any thread.
#pragma once

#include "engine/render/RenderSurface.h"
#include "engine/render/ShaderProgram.h"

#include <cstdint>

namespace engine {

struct ScreenVertex {
    float x = 0, y = 0; // window coordinates in pixels
    float z = 0;        // depth 0..1
    float invW = 1;     // 1 / clip w
    float varyings[kMaxVaryings] = {};
};

// value(px, py) = a * px + b * py + c at the centre of pixel (px, py).
struct InterpolationPlane {
    double a, b, c;
    float RowStart(int py) const { return float(b * double(py) + c); }
};

// Built by the rasterizer for every triangle that covers a pixel, so its arrays are filled only as
// far as they are read: up to varyingCount, and always the standard varyings (0 and not flat
// beyond varyingCount).
struct TriangleSetup {
    InterpolationPlane z, invW;
    InterpolationPlane varyings[kMaxVaryings]; // of value x 1/w when perspective
    int varyingCount = 0;
    bool perspective = false;
    bool flat[kMaxVaryings]; // the three vertices agree on this varying
    float flatValue[kMaxVaryings];
    float footprint = 0; // change of the uv varyings per pixel, for mip selection
};

enum class FaceCull : uint8_t { None, Clockwise, CounterClockwise };

// One covered row run: count pixels from (x, y). (No initialisers: the rasterizer fills a batch of
// them per triangle.)
struct SpanRun {
    int y, x, count;
};

// Receives a triangle's setup (once, before its first run) and its runs, bottom row first, in
// batches.
struct SpanSink {
    void (*begin)(void* context, const TriangleSetup& triangle) = nullptr;
    void (*runs)(void* context, const TriangleSetup& triangle, const SpanRun* runs, int count) = nullptr;
    void* context = nullptr;
};

// Largest coordinate (in pixels, either sign) the rasterizer accepts; the pipeline clips to it.
inline constexpr float kRasterCoordinateLimit = 65536.0f;

// Rasterizes one triangle within clip (which must lie inside the target). Returns false when it was
// culled or covers no area.
bool RasterizeTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, int varyingCount,
                       FaceCull cull, const PixelRect& clip, const SpanSink& sink);

} // namespace engine
