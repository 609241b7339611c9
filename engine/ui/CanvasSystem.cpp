// Canvas registry and the overlay pass.
#include "engine/ui/CanvasSystem.h"

#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"

#include <algorithm>

namespace engine {

// Keeps one world's canvases and draws the overlay ones from a callback that lives as long as this
// service. The drawing list is filtered and sorted anew on each request, so a changed sorting
// order or render mode takes effect without any update here. A pass then lays out and draws the
// canvases one after another.
CanvasSystem::CanvasSystem(World& world) : m_world(world) {
    m_overlayId = world.Service<RenderSystem>().AddOverlayRenderer(0, [this] { DrawOverlays(); });
}

CanvasSystem::~CanvasSystem() {
    // The callback captures this object, so it must be gone before the object is.
    if (auto* render = m_world.FindService<RenderSystem>())
        render->RemoveOverlayRenderer(m_overlayId);
}

CanvasSystem& CanvasSystem::Current() {
    return World::Current().Service<CanvasSystem>();
}

size_t& CanvasSlot::Of(Canvas* canvas) {
    return canvas->m_canvasSlot;
}

void CanvasSystem::Add(Canvas* canvas) {
    // A repeated add changes nothing, so a canvas is not drawn twice.
    if (!m_canvases.Contains(canvas))
        m_canvases.PushBack(canvas);
}

void CanvasSystem::Remove(Canvas* canvas) {
    m_canvases.Remove(canvas);
}

std::vector<Canvas*> CanvasSystem::OverlayCanvases() const {
    std::vector<Canvas*> out;
    for (Canvas* c : m_canvases.Items())
        if (c->IsActiveAndEnabled() && c->IsBatchRoot() &&
            c->EffectiveRenderMode() == RenderMode::ScreenSpaceOverlay)
            out.push_back(c);
    // Stability keeps enabling order among equals: A, B, C with orders 1, 0, 0 draw as B, C, A.
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

int CanvasSystem::OverlayIndexOf(const Canvas* canvas) const {
    std::vector<Canvas*> order = OverlayCanvases();
    auto it = std::find(order.begin(), order.end(), canvas);
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

void CanvasSystem::DrawOverlays() {
    RenderSystem& render = m_world.Service<RenderSystem>();
    GraphicsDevice& device = render.Device();
    RenderSurface& screen = render.Framebuffer();
    // Handles rather than pointers, since drawing one canvas may destroy or disable a later one;
    // the loop checks each again.
    std::vector<HandleBase> order;
    for (Canvas* c : OverlayCanvases())
        order.emplace_back(c);
    for (HandleBase& h : order) {
        auto* canvas = static_cast<Canvas*>(h.GetObject());
        if (!canvas || !canvas->IsActiveAndEnabled())
            continue;
        canvas->UpdateRootLayout();
        device.SetRenderTarget(nullptr);
        // One unit is one pixel. Target and matrices are set per canvas, so nothing carries over
        // from the previous one.
        device.SetProjection(
            Matrix4x4::Ortho(0, float(screen.Width()), 0, float(screen.Height()), -10000.0f, 10000.0f));
        device.SetModelView(Matrix4x4::Identity());
        World::Guard("Canvas.Draw", canvas, [&] { canvas->DrawBatch(device); });
    }
}

} // namespace engine
