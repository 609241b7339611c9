// Canvas groups and the walk up the hierarchy that combines them.
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

SHELL_DEFINE_TYPE(CanvasGroup) {
    type.Field("alpha", &CanvasGroup::alpha);
    type.Field("interactable", &CanvasGroup::interactable);
    type.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    type.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

namespace {

// Calls fn for each enabled group from the object upwards; stops after the object of a group that
// ignores its parents.
template <class F> void ForEachGroup(const GameObject& go, F&& fn) {
    for (const Transform* t = &go.transform(); t; t = t->Parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
            if (!g->Enabled())
                continue;
            fn(*g);
            stop = stop || g->ignoreParentGroups;
        }
        if (stop)
            return;
    }
}

} // namespace

float CanvasGroup::AlphaAt(const GameObject& go) {
    float a = 1.0f;
    ForEachGroup(go, [&](const CanvasGroup& g) { a *= Mathf::Clamp01(g.alpha); });
    return a;
}

bool CanvasGroup::InteractableAt(const GameObject& go) {
    bool ok = true;
    ForEachGroup(go, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject& go) {
    bool ok = true;
    ForEachGroup(go, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
    return ok;
}

} // namespace engine
