// The base of the components the event system asks what lies under a pointer. Each enabled
// raycaster adds its hits; the event system orders all hits (see EventSystem::RaycastComparer)
// using the raycaster's camera and priorities. Main thread.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/PointerEventData.h"

#include <climits>
#include <vector>

namespace engine {

class Camera;

class BaseRaycaster : public Behaviour {
    SHELL_OBJECT(BaseRaycaster, Behaviour)
public:
    // Appends the hits at the pointer's position, top-most first.
    virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) = 0;
    // The camera through which it sees (null: screen space).
    virtual Camera* EventCamera() const = 0;
    // Ordering between raycasters: higher first; INT_MIN when they do not apply.
    virtual int SortOrderPriority() const { return INT_MIN; }
    virtual int RenderOrderPriority() const { return INT_MIN; }

    // The enabled raycasters of the current world, in the order they were enabled.
    static std::vector<BaseRaycaster*> All();

    unsigned UpdateMask() const override { return 0; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct RaycasterSlot;
    size_t m_registrySlot = 0; // in the world's raycaster list, while enabled
};

} // namespace engine
