// The immediate-mode facade.
#include "engine/render/GL.h"

#include "engine/log/Log.h"
#include "engine/render/GraphicsDevice.h"

#include <cmath>

namespace engine {

namespace {
// Forwards immediate-mode calls to the device that GraphicsDevice::Current() returns. It is looked
// up afresh on every call, so nothing is cached here and a change of current device takes effect
// at the next call. Matrices, the primitive being built and the culling flag are kept through that
// device. The work done here is on arguments: building orthographic matrices, checking the mode
// and rounding the viewport.
GraphicsDevice& Device() {
    return GraphicsDevice::Current();
}
} // namespace

void GL::PushMatrix() {
    Device().PushMatrix();
}
void GL::PopMatrix() {
    Device().PopMatrix();
}
void GL::LoadIdentity() {
    Device().SetModelView(Matrix4x4::Identity());
}

void GL::LoadOrtho() {
    Device().SetProjection(Matrix4x4::Ortho(0, 1, 0, 1, -1, 1));
    Device().SetModelView(Matrix4x4::Identity());
}

// Reads the size of the surface active at this moment, so choose the render target first and call
// this again after switching to one of another size.
void GL::LoadPixelMatrix() {
    RenderSurface& s = Device().ActiveSurface();
    LoadPixelMatrix(0, float(s.Width()), 0, float(s.Height()));
}

void GL::LoadPixelMatrix(float left, float right, float bottom, float top) {
    Device().SetProjection(Matrix4x4::Ortho(left, right, bottom, top, -1, 1));
    Device().SetModelView(Matrix4x4::Identity());
}

void GL::LoadProjectionMatrix(const Matrix4x4& projection) {
    Device().SetProjection(projection);
}
Matrix4x4 GL::Modelview() {
    return Device().ModelView();
}
void GL::SetModelview(const Matrix4x4& m) {
    Device().SetModelView(m);
}
void GL::MultMatrix(const Matrix4x4& m) {
    // m goes on the right of the current model-view, so order matters: from M, calls with A and
    // then B leave M * A * B.
    Device().SetModelView(Device().ModelView() * m);
}

void GL::Begin(int mode) {
    switch (mode) {
    case LINES:
    case LINE_STRIP:
    case TRIANGLES:
    case TRIANGLE_STRIP:
    case QUADS:
        // The cast is reached only for the five listed values; any other mode is logged and the
        // device's Begin is not called.
        Device().Begin(ImmediateMode(mode));
        return;
    default:
        Log::Error("GL.Begin: unknown mode " + std::to_string(mode) +
                   " (LINES 1, LINE_STRIP 2, TRIANGLES 4, "
                   "TRIANGLE_STRIP 5, QUADS 7).");
    }
}

void GL::End() {
    Device().End();
}
void GL::Vertex3(float x, float y, float z) {
    Device().Vertex({x, y, z});
}
void GL::Vertex(Vector3 v) {
    Device().Vertex(v);
}
void GL::TexCoord2(float u, float v) {
    Device().TexCoord({u, v});
}
// z is dropped; only x and y reach the device.
void GL::TexCoord(Vector3 uv) {
    Device().TexCoord({uv.x, uv.y});
}
void GL::Color(engine::Color color) {
    Device().SetColor(color);
}
bool GL::OverdrawInvariant(Vector2 uv, engine::Color color) {
    return Device().OverdrawInvariant(uv, color);
}

void GL::Clear(bool clearDepth, bool clearColor, engine::Color color, float depth) {
    Device().Clear(clearDepth, clearColor, color, depth);
}

void GL::Viewport(Rect r) {
    // Position and size are rounded separately, halves away from zero: x 10.5 and width 20.4
    // become 11 and 20.
    Device().SetViewport({int(std::lround(r.x)), int(std::lround(r.y)), int(std::lround(r.width)),
                          int(std::lround(r.height))});
}

bool GL::InvertCulling() {
    return Device().InvertCulling();
}
void GL::SetInvertCulling(bool invert) {
    Device().SetInvertCulling(invert);
}

} // namespace engine
