// The UI event system: finds what lies under each pointer through the enabled raycasters, and sends
// pointer enter, exit, down, up and click, and begin drag, drag, end drag and drop to the handler
// interfaces of the objects concerned (EventHandlers.h). It runs in the Input phase, right after
// input is sampled: with touches down it follows each finger, otherwise the mouse buttons (once a
// real mouse is present). The first enabled event system of a world is the current one; only it
// processes input. Main thread.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/PointerEventData.h"

#include <memory>
#include <vector>

namespace engine {

class PointerInput;

class EventSystem final : public Behaviour {
    SHELL_OBJECT(EventSystem, Behaviour)
public:
    EventSystem();
    ~EventSystem() override;

    // Pixels a press must move before a drag begins.
    int pixelDragThreshold = 10;

    // The current world's current event system, or null.
    static EventSystem* Current();

    // Every raycaster's hits at the pointer's position, in the order below (the first is on top).
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
    // The order of hits: by event camera depth, then the raycasters' sort and render priorities,
    // sorting layer, sorting order, depth within one raycaster, distance, and each raycaster's order.
    static bool RaycastComparer(const RaycastResult& a, const RaycastResult& b);

    // Whether the pointer (the left mouse button's by default, or a touch's finger id) is over
    // an object that raycasts hit, as of this frame's processing.
    bool IsPointerOverGameObject(int pointerId = kMouseLeftId) const;
    // The event data of a pointer in use, or null.
    const PointerEventData* GetPointerEventData(int pointerId) const;

    // One frame of pointer processing (the Input phase runs it for the current event system).
    void Process();

    unsigned UpdateMask() const override { return 0; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::unique_ptr<PointerInput> m_pointers;
};

} // namespace engine
