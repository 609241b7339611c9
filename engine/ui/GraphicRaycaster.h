// The raycaster of a canvas: the graphics of the canvas's drawing whose rectangle contains the
// pointer, that are raycast targets, not culled, facing the viewer, and not refused by a canvas group
// (blocksRaycasts off) or a raycast filter above them; top-most (drawn last) first. It belongs on the
// canvas's object. Overlay canvases rank by sorting order and drawing order before camera ones.
// Main thread.
#pragma once

#include "engine/ui/BaseRaycaster.h"

namespace engine {

class Canvas;

class GraphicRaycaster final : public BaseRaycaster {
    SHELL_OBJECT(GraphicRaycaster, BaseRaycaster)
public:
    bool ignoreReversedGraphics = true;

    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
    Camera* EventCamera() const override;
    int SortOrderPriority() const override;
    int RenderOrderPriority() const override;

private:
    Canvas* TargetCanvas() const;
};

} // namespace engine
