// The canvases of one world, and the overlay pass that draws the screen-space overlay canvases over
// the cameras' image, lowest sorting order first (equal orders in the order they were enabled).
// A world service; main thread.
#pragma once

#include "engine/core/SlotList.h"
#include "engine/core/World.h"

#include <vector>

namespace engine {

class Canvas;

struct CanvasSlot {
    static size_t& Of(Canvas* canvas);
};

class CanvasSystem : public WorldService {
public:
    explicit CanvasSystem(World& world);
    ~CanvasSystem() override;

    static CanvasSystem& Current();

    void Add(Canvas* canvas);
    void Remove(Canvas* canvas);
    // Enabled canvases, in the order they were enabled.
    const std::vector<Canvas*>& Canvases() const { return m_canvases.Items(); }
    // The overlay batch canvases in drawing order.
    std::vector<Canvas*> OverlayCanvases() const;
    // Position of the canvas in OverlayCanvases(), or -1.
    int OverlayIndexOf(const Canvas* canvas) const;

private:
    void DrawOverlays();

    World& m_world;
    int m_overlayId = -1;
    SlotList<Canvas, CanvasSlot> m_canvases; // adding and removing cost O(1)
};

} // namespace engine
