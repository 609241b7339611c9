// Util scene-tree lookups and switches: children and peers by relative path, enabling behaviours and
// renderers, clearing the children of a transform.
#include "engine/render/Renderer.h"
#include "scripting/Util.h"

namespace shell {

// Finds and switches scene objects, with null accepted throughout: lookups then return null and
// switches do nothing. The GameObject forms hand over to the Transform forms, and Peer is a Child
// lookup from the parent, so a null parent also gives null.
engine::GameObject* Util::Child(engine::GameObject* go, std::string_view subnode) {
    return go ? Child(&go->transform(), subnode) : nullptr;
}

engine::GameObject* Util::Child(engine::Transform* go, std::string_view subnode) {
    engine::Transform* child = go ? go->Find(subnode) : nullptr;
    return child ? &child->gameObject() : nullptr;
}

engine::GameObject* Util::Peer(engine::GameObject* go, std::string_view subnode) {
    return go ? Peer(&go->transform(), subnode) : nullptr;
}

engine::GameObject* Util::Peer(engine::Transform* go, std::string_view subnode) {
    return go ? Child(go->Parent(), subnode) : nullptr;
}

void Util::Enable(engine::Behaviour* behaviour, bool enable) {
    if (behaviour)
        behaviour->SetEnabled(enable);
}

void Util::Enable(engine::Renderer* render, bool enable) {
    if (render)
        render->SetEnabled(enable);
}

void Util::ClearChild(engine::Transform* go) {
    if (!go)
        return;
    // Counts down so that the indices still to visit stay valid even if a destroyed child leaves
    // the list at once.
    for (int i = go->ChildCount() - 1; i >= 0; --i)
        engine::Destroy(&go->GetChild(i)->gameObject());
}

} // namespace shell
