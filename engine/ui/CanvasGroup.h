// A canvas group: alpha, interactable and raycast blocking for every UI element in its subtree.
// Groups nest: alphas multiply, and interactable and blocksRaycasts hold only where every group
// above says so, up to the first group that ignores its parent groups. Main thread.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class CanvasGroup final : public Behaviour {
    SHELL_OBJECT(CanvasGroup, Behaviour)
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // What the groups on the object and its ancestors give an element there (1 and true without
    // groups). Disabled groups do not count.
    static float AlphaAt(const GameObject& go);
    static bool InteractableAt(const GameObject& go);
    static bool BlocksRaycastsAt(const GameObject& go);

    unsigned UpdateMask() const override { return 0; }
};

} // namespace engine
