// Sending UI events to the handler interfaces of an object's components: to one object, or to the
// first object up the hierarchy that handles the event. Handlers are gathered before any is called,
// each is called only if still alive and active, and an exception escaping one is logged (the others
// still run). Main thread.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/EventHandlers.h"

#include <utility>
#include <vector>

namespace engine::ExecuteEvents {

template <class H> using Method = void (H::*)(PointerEventData&);

// The active and enabled components of the object that implement H, in component order.
template <class H> std::vector<std::pair<HandleBase, H*>> Handlers(const GameObject& go) {
    std::vector<std::pair<HandleBase, H*>> out;
    for (const auto& c : go.Components())
        if (auto* h = dynamic_cast<H*>(c.get()); h && !c->IsDestroyPending() && c->IsActiveAndEnabled())
            out.emplace_back(HandleBase(c.get()), h);
    return out;
}

template <class H> bool CanHandle(const GameObject& go) {
    return !Handlers<H>(go).empty();
}

// Sends the event to every handler on the target; true when it had one.
template <class H> bool Execute(GameObject* target, PointerEventData& data, Method<H> method) {
    if (!target)
        return false;
    auto handlers = Handlers<H>(*target);
    for (auto& [handle, handler] : handlers)
        if (auto* c = static_cast<Component*>(handle.GetObject()); c && c->IsActiveAndEnabled())
            World::Guard(H::kEventName, c, [&, h = handler] { (h->*method)(data); });
    return !handlers.empty();
}

// The object itself or the nearest ancestor with a handler of H, or null.
template <class H> GameObject* GetEventHandler(GameObject* root) {
    for (Transform* t = root ? &root->transform() : nullptr; t; t = t->Parent())
        if (CanHandle<H>(t->gameObject()))
            return &t->gameObject();
    return nullptr;
}

// Sends the event to GetEventHandler<H>(root); returns that object, or null.
template <class H> GameObject* ExecuteHierarchy(GameObject* root, PointerEventData& data, Method<H> method) {
    GameObject* target = GetEventHandler<H>(root);
    if (target)
        Execute<H>(target, data, method);
    return target;
}

} // namespace engine::ExecuteEvents
