// Where prefab templates live: one inactive holder object in the world's hidden scene, under which
// every prefab asset's object tree is built. The templates' components are created but never wake
// (no Awake, OnEnable or Update) and no scene search finds them; Instantiate copies a template into
// a scene, where the copy wakes. A world service; main thread.
#pragma once

#include "engine/core/World.h"

namespace engine {

class GameObject;
class Transform;

class PrefabTemplates : public WorldService {
public:
    explicit PrefabTemplates(World& world) : m_world(world) {}

    // The holder (made again if something destroyed it).
    Transform& Holder();

private:
    World& m_world;
    Handle<GameObject> m_holder;
};

} // namespace engine
