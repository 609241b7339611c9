// The graphics device.
#include "engine/render/GraphicsDevice.h"

#include "engine/device/Device.h"
#include "engine/log/Log.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"

namespace engine {

// Records the drawing state of a world and turns it into draw calls for the pipeline. The setters
// only store targets, matrices and clipping; CallFor gathers them into a DrawCall when something
// is drawn, and Draw adds the geometry. Begin, Vertex and End run in that order: they collect
// vertices, build an index list for the mode and pass it to Draw with the pass material.
// ActiveSurface may switch to the screen and reset the viewport, so drawing code calls it before
// reading the viewport.
GraphicsDevice::GraphicsDevice() {
    m_viewport = Screen().Bounds();
}

GraphicsDevice& GraphicsDevice::Current() {
    return RenderSystem::Current().Device();
}

RenderSurface& GraphicsDevice::Screen() {
    int w = Device::ScreenWidth(), h = Device::ScreenHeight();
    // A size outside the image limits, such as 0x0, becomes 1x1, so callers still get a surface
    // with a pixel in it.
    if (!ImageSizeAllowed(w, h))
        w = h = 1;
    // Reallocates only when the size has changed. The viewport follows only while the screen is
    // active, so a resize replaces a custom screen viewport but leaves one that belongs to a
    // render texture alone.
    if (m_screen.Width() != w || m_screen.Height() != h) {
        m_screen.Allocate(w, h, false, true);
        if (m_screenActive)
            m_viewport = m_screen.Bounds();
    }
    return m_screen;
}

void GraphicsDevice::SetRenderTarget(RenderTexture* target) {
    RenderSurface* surface = target ? target->Surface() : nullptr;
    // A texture that has no surface counts as null and selects the screen. Both fields must be set
    // before ActiveSurface is called below, because it picks the surface from them.
    m_screenActive = surface == nullptr;
    m_target = m_screenActive ? nullptr : target;
    m_viewport = ActiveSurface().Bounds();
    m_scissor.reset();
}

RenderTexture* GraphicsDevice::ActiveTarget() const {
    return m_screenActive ? nullptr : m_target.Get();
}

RenderSurface& GraphicsDevice::ActiveSurface() {
    if (!m_screenActive) {
        if (RenderTexture* rt = m_target.Get())
            if (RenderSurface* s = rt->Surface())
                return *s;
        // The target died or lost its buffers: fall back to the screen.
        m_screenActive = true;
        m_target = nullptr;
        // The old viewport was measured on the lost target and need not fit the screen. The switch
        // lasts until a target is set or restored.
        m_viewport = Screen().Bounds();
    }
    return Screen();
}

void GraphicsDevice::PushMatrix() {
    // Only the two matrices are stacked; viewport, scissor and culling are not.
    m_stack.emplace_back(m_projection, m_modelView);
}

void GraphicsDevice::PopMatrix() {
    if (m_stack.empty()) {
        Log::Error("GL.PopMatrix: the matrix stack is empty.");
        return;
    }
    m_projection = m_stack.back().first;
    m_modelView = m_stack.back().second;
    m_stack.pop_back();
}

DrawCall GraphicsDevice::CallFor(const Material& material) {
    // Must come first: it can reset m_viewport, which is copied into the call further down.
    RenderSurface& surface = ActiveSurface();
    DrawCall call;
    call.worldToView = m_modelView;
    call.projection = m_projection;
    call.material = &material;
    call.invertCulling = m_invertCulling;
    call.target = &surface;
    call.viewport = m_viewport;
    // The scissor can only narrow the viewport. With a viewport x range of 0..100 and a scissor of
    // 50..200, x 50..100 is drawn.
    call.clip = m_scissor ? m_viewport.Intersect(*m_scissor) : m_viewport;
    return call;
}

bool GraphicsDevice::Draw(const GeometryView& geometry, const Matrix4x4& objectToWorld,
                          const Material& material, const PropertySheet* block, Texture* mainTexture,
                          bool cullOff) {
    DrawCall call = CallFor(material);
    call.geometry = geometry;
    call.objectToWorld = objectToWorld;
    call.block = block;
    call.mainTexture = mainTexture;
    call.cullOff = cullOff;
    return m_pipeline.Draw(call);
}

bool GraphicsDevice::OverdrawInvariant(Vector2 uv, Color color) {
    const Material* material = PassMaterial();
    return material && m_pipeline.OverdrawInvariant(CallFor(*material), uv, color);
}

void GraphicsDevice::Clear(bool clearDepth, bool clearColor, Color color, float depth) {
    // Fetched before m_viewport is read, for the same reason as in CallFor. The scissor does not
    // limit a clear.
    RenderSurface& surface = ActiveSurface();
    surface.Clear(m_viewport, clearColor, color, clearDepth, depth);
}

void GraphicsDevice::SetPassMaterial(const Material* material) {
    m_pass.Assign(material);
}

const Material* GraphicsDevice::PassMaterial() const {
    return static_cast<const Material*>(m_pass.GetObject());
}

void GraphicsDevice::Begin(ImmediateMode mode) {
    if (m_building)
        Log::Error("GL.Begin: called again before GL.End; the earlier vertices are dropped.");
    // The current uv and colour are not reset here, so values set before Begin apply to the first
    // vertices.
    m_building = true;
    m_mode = mode;
    m_positions.clear();
    m_uvs.clear();
    m_colors.clear();
}

void GraphicsDevice::Vertex(Vector3 position) {
    if (!m_building) {
        Log::Error("GL.Vertex: called outside GL.Begin / GL.End.");
        return;
    }
    m_positions.push_back(position);
    // Each vertex takes the uv and colour current at this moment, which keeps the three arrays
    // equally long, as the view built in End needs.
    m_uvs.push_back(m_currentUv);
    m_colors.push_back(m_currentColor);
}

void GraphicsDevice::End() {
    if (!m_building) {
        Log::Error("GL.End: called without GL.Begin.");
        return;
    }
    // Cleared before the material check, so a primitive that fails for lack of a material is still
    // closed and the next Begin reports nothing.
    m_building = false;
    const Material* material = PassMaterial();
    if (!material) {
        Log::Error("GL.End: no material pass is set (Material.SetPass).");
        return;
    }
    int n = int(m_positions.size());
    m_indices.clear();
    PrimitiveTopology topology = PrimitiveTopology::Triangles;
    switch (m_mode) {
    case ImmediateMode::Triangles:
        // Leftover vertices are ignored here and in the other list modes: 7 vertices give two
        // triangles, and index 6 is unused.
        for (int i = 0; i + 2 < n; i += 3)
            m_indices.insert(m_indices.end(), {i, i + 1, i + 2});
        break;
    // Five vertices give the triangles 0 1 2, 2 1 3 and 2 3 4.
    case ImmediateMode::TriangleStrip:
        // Every other triangle is flipped so that the whole strip keeps one winding.
        for (int i = 0; i + 2 < n; ++i)
            if (i % 2 == 0)
                m_indices.insert(m_indices.end(), {i, i + 1, i + 2});
            else
                m_indices.insert(m_indices.end(), {i + 1, i, i + 2});
        break;
    case ImmediateMode::Quads:
        // Splits the quad along the diagonal from its first to its third corner; both halves keep
        // the winding of the four vertices.
        for (int i = 0; i + 3 < n; i += 4)
            m_indices.insert(m_indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
        break;
    case ImmediateMode::Lines:
        topology = PrimitiveTopology::Lines;
        for (int i = 0; i + 1 < n; i += 2)
            m_indices.insert(m_indices.end(), {i, i + 1});
        break;
    case ImmediateMode::LineStrip:
        topology = PrimitiveTopology::Lines;
        for (int i = 0; i + 1 < n; ++i)
            m_indices.insert(m_indices.end(), {i, i + 1});
        break;
    }
    GeometryView view;
    view.positions = m_positions.data();
    view.vertexCount = n;
    view.uvs = m_uvs.data();
    view.colors = m_colors.data();
    view.indices = m_indices.data();
    view.indexCount = int(m_indices.size());
    view.topology = topology;
    // The vertices have no object transform of their own; the current model-view matrix alone
    // places them.
    Draw(view, Matrix4x4::Identity(), *material);
}

GraphicsDevice::State GraphicsDevice::Save() const {
    State s;
    s.target.Assign(m_target.Get());
    s.screen = m_screenActive;
    s.viewport = m_viewport;
    s.scissor = m_scissor;
    s.projection = m_projection;
    s.modelView = m_modelView;
    s.invertCulling = m_invertCulling;
    s.pass = m_pass;
    return s;
}

void GraphicsDevice::Restore(const State& s) {
    // A target destroyed since Save is replaced by the screen, so the cast below sees only a
    // living object.
    m_screenActive = s.screen || !s.target.IsAlive();
    m_target = m_screenActive ? nullptr : static_cast<RenderTexture*>(s.target.GetObject());
    m_viewport = s.viewport;
    m_scissor = s.scissor;
    m_projection = s.projection;
    m_modelView = s.modelView;
    m_invertCulling = s.invertCulling;
    m_pass = s.pass;
}

} // namespace engine
