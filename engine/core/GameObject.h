// Scene objects: name, active flags, layer, tag, scene membership and their components (a transform
// first). A scene object owns its components; its children are destroyed with it. Main thread only.
#pragma once

#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
namespace detail {
struct SceneRootSlot;
}

class Component;
class Transform;
class Scene;

class GameObject final : public Object {
    SHELL_OBJECT(GameObject, Object)
public:
    // Creates a scene object in the active scene (use Create rather than new: the world owns it).
    static GameObject* Create(std::string name = "New Game Object");
    // Creates one whose transform is of the given transform type (for example a UI rect transform),
    // as a root of the given scene (default: the active scene).
    static GameObject* Create(std::string name, const TypeInfo& transformType, Scene* scene = nullptr);

    GameObject();
    ~GameObject() override;

    Transform& transform() const { return *m_transform; }

    bool ActiveSelf() const { return m_activeSelf; }
    bool ActiveInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool active);

    int Layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }
    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }

    Scene* GetScene() const { return m_scene; }

    // Adds a component. If it is a transform type, it replaces the current transform (keeping the
    // hierarchy and local pose). Returns null if the component destroyed its own object in Awake.
    template <class T> T* AddComponent() { return static_cast<T*>(AddComponent(T::StaticType())); }
    Component* AddComponent(const TypeInfo& type);
    // Takes ownership of a constructed component (used by loaders and bindings).
    Component* AddComponent(std::unique_ptr<Component> component);

    template <class T> T* GetComponent() const {
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && IsLive(c.get()))
                return t;
        return nullptr;
    }
    Component* GetComponent(const TypeInfo& type) const;
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && IsLive(c.get()))
                out.push_back(t);
        return out;
    }
    std::vector<Component*> GetComponents(const TypeInfo& type) const;
    // Depth first, this object first; inactive objects only if asked.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        return static_cast<T*>(GetComponentInChildren(T::StaticType(), includeInactive));
    }
    Component* GetComponentInChildren(const TypeInfo& type, bool includeInactive = false) const;
    std::vector<Component*> GetComponentsInChildren(const TypeInfo& type, bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : GetComponentsInChildren(T::StaticType(), includeInactive))
            out.push_back(static_cast<T*>(c));
        return out;
    }
    Component* GetComponentInParent(const TypeInfo& type) const;
    template <class T> T* GetComponentInParent() const {
        return static_cast<T*>(GetComponentInParent(T::StaticType()));
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

    // Finds an active scene object by name, or by path ("Canvas/Panel/Button") from a root.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class World;
    friend class Transform;
    friend struct detail::SceneRootSlot;
    static bool IsLive(const Component* c); // not pending destruction
    void UpdateActiveInHierarchy(bool parentActive);
    // This object's part of the update: false when its children need not follow; else their handles.
    bool ApplyActiveInHierarchy(bool parentActive, std::vector<HandleBase>& children);
    void ReplaceTransform(std::unique_ptr<Component> newTransform);

    Transform* m_transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_components;
    Scene* m_scene = nullptr;
    size_t m_rootSlot = 0; // in m_scene's root list, while a root
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
};

} // namespace engine
