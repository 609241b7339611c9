// Component life-cycle switches and by-name message handlers.
#include "engine/core/Component.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

// Switches components on and off and dispatches messages to handlers by name. SetEnabled shares
// the m_onEnableCalled and m_started flags with GameObject's activation code, so that OnEnable and
// OnDisable alternate whichever side causes the change. The message methods all search one list of
// name and handler pairs.
SHELL_DEFINE_TYPE(Component) {}
SHELL_DEFINE_TYPE(Behaviour) {}

Component::Component() = default;
Component::~Component() = default;

Transform& Component::transform() const {
    return m_gameObject->transform();
}

const std::string& Component::Name() const {
    return m_gameObject->Name();
}

bool Component::IsActiveAndEnabled() const {
    return m_enabled && m_gameObject && m_gameObject->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (!CanBeDisabled() || m_enabled == enabled)
        return;
    m_enabled = enabled;
    // The new flag is kept even when no callback runs: on an inactive object, GameObject reads
    // m_enabled at the next activation and calls OnEnable then.
    if (!m_gameObject || !m_gameObject->ActiveInHierarchy() || IsDestroyPending())
        return;
    World& world = World::Current();
    if (enabled) {
        if (!m_onEnableCalled) {
            // Set before the callback, so a nested activation or enable inside OnEnable does not
            // call it again.
            m_onEnableCalled = true;
            World::Guard("OnEnable", this, [this] { OnEnable(); });
        }
        if (!m_started)
            world.ScheduleStart(*this);
    } else if (m_onEnableCalled) {
        m_onEnableCalled = false;
        World::Guard("OnDisable", this, [this] { OnDisable(); });
    }
}

void Component::RegisterMessageHandler(std::string name, MessageHandler handler) {
    // Registering a name again replaces its handler, so the list holds at most one per name and
    // the searches can stop at the first match.
    for (auto& [n, h] : m_messageHandlers)
        if (n == name) {
            h = std::move(handler);
            return;
        }
    m_messageHandlers.emplace_back(std::move(name), std::move(handler));
}

void Component::UnregisterMessageHandler(std::string_view name) {
    std::erase_if(m_messageHandlers, [name](auto& p) { return p.first == name; });
}

bool Component::HandlesMessage(std::string_view name) const {
    for (const auto& [n, h] : m_messageHandlers)
        if (n == name)
            return true;
    return false;
}

bool Component::ReceiveMessage(std::string_view name, const std::any& payload) {
    for (auto& [n, h] : m_messageHandlers)
        if (n == name) {
            MessageHandler copy = h; // the handler may unregister itself
            copy(payload);
            return true;
        }
    return false;
}

} // namespace engine
