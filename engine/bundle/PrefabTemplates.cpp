// The template holder.
#include "engine/bundle/PrefabTemplates.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

// Creates the holder on the first call and hands out the same one afterwards; it is deactivated
// before anything can be built under it.
Transform& PrefabTemplates::Holder() {
    if (!m_holder) {
        GameObject* holder =
            GameObject::Create("Prefab Templates", Transform::StaticType(), m_world.Scenes().HiddenScene());
        holder->SetActive(false);
        m_holder = holder;
    }
    return m_holder->transform();
}

} // namespace engine
