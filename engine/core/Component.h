// Components: the behaviour attached to a scene object, with the engine's life-cycle callbacks and
// by-name message handlers. A component is owned by its scene object; main thread only.
#pragma once

#include "engine/core/Object.h"

#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class Transform;

using MessageHandler = std::function<void(const std::any& payload)>;

class Component : public Object {
    SHELL_OBJECT(Component, Object)
public:
    Component();
    ~Component() override;

    GameObject& gameObject() const { return *m_gameObject; }
    Transform& transform() const;
    const std::string& Name() const;

    // Components that can be switched off (behaviours, renderers, colliders) honour this flag;
    // a disabled component gets no updates. Transforms ignore it.
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // Same object, other components.
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;

    // By-name messages: handlers registered here receive SendMessage calls of that name.
    void RegisterMessageHandler(std::string name, MessageHandler handler);
    void UnregisterMessageHandler(std::string_view name);
    // Delivers one message; returns whether this component handled it. Subclasses that route
    // messages elsewhere (script bridges) override this and call the base for registered handlers.
    virtual bool ReceiveMessage(std::string_view name, const std::any& payload);
    // Whether ReceiveMessage would handle a message of that name: SendMessage passes objects by
    // where no component would. A subclass that overrides ReceiveMessage overrides this with it.
    virtual bool HandlesMessage(std::string_view name) const;

    // Life cycle, in engine order (see World): Awake once on first activation, OnEnable, Start before
    // the first Update, then Update/LateUpdate/FixedUpdate while active and enabled.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    // Which per-frame callbacks a class uses; the world skips the others. Defaults to all.
    enum UpdateFlags : unsigned { NeedsUpdate = 1, NeedsLateUpdate = 2, NeedsFixedUpdate = 4, NeedsAll = 7 };
    virtual unsigned UpdateMask() const { return NeedsAll; }

    bool IsAwake() const { return m_awoken; }
    bool IsStarted() const { return m_started; }

protected:
    // Transforms are always enabled and never disabled.
    virtual bool CanBeDisabled() const { return true; }

private:
    friend class GameObject;
    friend class World;
    GameObject* m_gameObject = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_onEnableCalled = false; // OnEnable ran and OnDisable has not yet
    bool m_inWorldList = false;
    size_t m_worldIndex = 0;
    std::vector<std::pair<std::string, MessageHandler>> m_messageHandlers;
};

// The usual base for game code: a component with an enabled switch.
class Behaviour : public Component {
    SHELL_OBJECT(Behaviour, Component)
};

} // namespace engine

#include "engine/core/GameObject.h"

namespace engine {
template <class T> T* Component::GetComponent() const {
    return m_gameObject->GetComponent<T>();
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_gameObject->GetComponentInChildren<T>(includeInactive);
}
} // namespace engine
