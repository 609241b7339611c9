// Scene objects: creation, activation (which drives Awake/OnEnable/OnDisable of their components),
// component management and lookups.
#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/TreeWalk.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace engine {

// Builds scene objects, carries activation down the hierarchy and searches loaded scenes. Create
// hands the object to the world, enters it in a scene and gives it a transform through
// AddComponent. SetActive feeds UpdateActiveInHierarchy, which calls ApplyActiveInHierarchy on one
// object at a time and queues the children it reports. User callbacks run in the middle of this
// and may destroy or toggle anything, so the code holds handles and checks state again after each
// one. The searches go through WalkTree, and those across scenes through VisitLoaded.
SHELL_DEFINE_TYPE(GameObject) {}

GameObject::GameObject() = default;
GameObject::~GameObject() = default;

bool GameObject::IsLive(const Component* c) {
    return !c->IsDestroyPending();
}

GameObject* GameObject::Create(std::string name) {
    return Create(std::move(name), Transform::StaticType());
}

GameObject* GameObject::Create(std::string name, const TypeInfo& transformType, Scene* scene) {
    World& world = World::Current();
    auto owned = std::make_unique<GameObject>();
    GameObject* go = owned.get();
    go->SetName(std::move(name));
    // The world owns the object from here on; go stays valid because only the ownership moves, not
    // the object.
    world.Adopt(std::move(owned));
    if (!scene)
        scene = world.Scenes().GetActiveScene();
    go->m_scene = scene;
    scene->m_roots.PushBack(go);
    Component* t = transformType.createComponent ? transformType.createComponent() : nullptr;
    // A type without a factory, or one whose factory makes something other than a Transform, falls
    // back to a plain Transform, so the object still gets one. Deleting a null t is harmless.
    if (!t || !dynamic_cast<Transform*>(t)) {
        delete t;
        t = new Transform();
    }
    go->AddComponent(std::unique_ptr<Component>(t));
    return go;
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active)
        return;
    m_activeSelf = active;
    Transform* parent = m_transform ? m_transform->Parent() : nullptr;
    // A root counts as having an active parent. Under an inactive parent only m_activeSelf
    // changes: the state in the hierarchy stays false and no callback runs until the parent is
    // activated.
    UpdateActiveInHierarchy(parent ? parent->gameObject().m_activeInHierarchy : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    // Depth first with an explicit stack: a child follows only while its parent still has the state
    // it passed down (a callback may have destroyed or toggled the parent meanwhile).
    struct Pending {
        // Handles rather than pointers, since an object waiting on the stack may be destroyed by a
        // callback before its turn.
        HandleBase object, parent; // parent: unset for the first object
        bool hasParent, parentActive;
    };
    std::vector<Pending> stack{{HandleBase(this), HandleBase(), false, parentActive}};
    while (!stack.empty()) {
        Pending pending = std::move(stack.back());
        stack.pop_back();
        auto* go = static_cast<GameObject*>(pending.object.GetObject());
        auto* parent = static_cast<GameObject*>(pending.parent.GetObject());
        if (!go || (pending.hasParent && (!parent || parent->m_activeInHierarchy != pending.parentActive)))
            continue;
        std::vector<HandleBase> children;
        if (!go->ApplyActiveInHierarchy(pending.parentActive, children))
            continue;
        // Pushed in reverse because the stack pops the last entry first: for children A and B, B
        // is pushed, then A, and A with its whole subtree is handled before B.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back({*it, pending.object, true, go->m_activeInHierarchy});
    }
}

// Updates one object and its components. True means that the state changed and still holds after
// the callbacks, with children filled for the caller to continue; false means that the subtree
// needs no visit from this call.
bool GameObject::ApplyActiveInHierarchy(bool parentActive, std::vector<HandleBase>& children) {
    bool now = parentActive && m_activeSelf;
    if (now == m_activeInHierarchy)
        return false;
    // Stored before any callback runs, so callbacks see the new state and a nested SetActive
    // compares against it.
    m_activeInHierarchy = now;
    World& world = World::Current();
    HandleBase self(this);

    // Components of this object first, then the children, in order; any callback may destroy things.
    std::vector<HandleBase> components;
    // The loop runs over a snapshot because callbacks may add or remove components, which would
    // invalidate an iteration over m_components. Components added meanwhile are activated by
    // AddComponent itself.
    components.reserve(m_components.size());
    for (auto& c : m_components)
        components.emplace_back(c.get());
    for (HandleBase& h : components) {
        auto* c = static_cast<Component*>(h.GetObject());
        if (!c || c->IsDestroyPending())
            continue;
        if (!self.IsAlive() || m_activeInHierarchy != now)
            return false; // a callback destroyed or toggled this object; that call finished the job
        if (now) {
            // Awake depends only on the object's activation, so a disabled component gets it too,
            // while OnEnable and Start wait for the enabled flag.
            if (!c->m_awoken) {
                c->m_awoken = true;
                World::Guard("Awake", c, [c] { c->Awake(); });
            }
            // Checked again after Awake, which may have destroyed or disabled the component,
            // enabled it through SetEnabled, or deactivated the object.
            if (h.IsAlive() && c->m_enabled && !c->m_onEnableCalled && m_activeInHierarchy) {
                c->m_onEnableCalled = true;
                World::Guard("OnEnable", c, [c] { c->OnEnable(); });
            }
            if (h.IsAlive() && !c->m_started && c->m_enabled)
                world.ScheduleStart(*c);
        } else {
            if (c->m_onEnableCalled) {
                c->m_onEnableCalled = false;
                World::Guard("OnDisable", c, [c] { c->OnDisable(); });
            }
            // Raised for disabled components as well, which get no OnDisable here because their
            // OnEnable is not outstanding.
            if (h.IsAlive())
                world.ComponentDeactivated().Invoke(*c);
        }
    }
    // Repeats the loop's check for the last component's callbacks. The handle is tested first
    // because the members may be read only while this object lives.
    if (!self.IsAlive() || !m_transform || m_activeInHierarchy != now)
        return false;
    for (Transform* t : m_transform->Children())
        children.emplace_back(&t->gameObject());
    return true;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.createComponent) {
        Log::Error("Cannot add component of type '" + type.name + "' to '" + Name() +
                   "': it is not a concrete component.");
        return nullptr;
    }
    Component* c = type.createComponent();
    if (!c) {
        Log::Error("Cannot add component of type '" + type.name + "' to '" + Name() + "'.");
        return nullptr;
    }
    return AddComponent(std::unique_ptr<Component>(c));
}

// Takes ownership and, on an active object, runs Awake and OnEnable before returning. The result
// is null when the component was destroyed during those callbacks, so callers must not assume that
// an add yields a component.
Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->m_gameObject = this;
    if (auto* t = dynamic_cast<Transform*>(c)) {
        if (m_transform) {
            // An object has one transform, so adding a second replaces the first instead of
            // joining the list. The pointer t stays valid, as ReplaceTransform moves the ownership
            // into m_components.
            ReplaceTransform(std::move(component));
            return t;
        }
        m_transform = t;
    }
    // Listed before Awake runs, so that the component can already be found through GetComponent
    // from its own callback.
    m_components.push_back(std::move(component));
    World& world = World::Current();
    world.RegisterComponent(*c);
    if (m_activeInHierarchy) {
        HandleBase h(c);
        c->m_awoken = true;
        World::Guard("Awake", c, [c] { c->Awake(); });
        if (h.IsAlive() && c->m_enabled && m_activeInHierarchy && !c->m_onEnableCalled) {
            c->m_onEnableCalled = true;
            World::Guard("OnEnable", c, [c] { c->OnEnable(); });
        }
        if (!h.IsAlive())
            return nullptr;
        if (c->m_enabled && !c->m_started)
            world.ScheduleStart(*c);
    }
    return c;
}

// Swaps the transform while keeping its place in the hierarchy and its local values. Links from
// the parent and children must point to the new transform before the old one is deleted, or they
// would dangle.
void GameObject::ReplaceTransform(std::unique_ptr<Component> newTransform) {
    auto* fresh = static_cast<Transform*>(newTransform.get());
    Transform* old = m_transform;
    fresh->m_parent = old->m_parent;
    fresh->m_children = old->m_children;
    fresh->m_localPosition = old->m_localPosition;
    fresh->m_localRotation = old->m_localRotation;
    fresh->m_localScale = old->m_localScale;
    fresh->CopyFrom(*old);
    if (fresh->m_parent)
        fresh->m_parent->m_children.Replace(old, fresh);
    for (Transform* child : fresh->Children())
        child->m_parent = fresh;
    old->m_children.Clear();
    // Carries over whether Awake has run, so a later activation does not call it on a replacement
    // for an already awoken transform.
    fresh->m_awoken = old->m_awoken;
    World& world = World::Current();
    // Done while the old transform still exists; the assignment in the loop below destroys it.
    world.UnregisterComponent(*old);
    // The new transform takes over the old one's slot, so the order of the components is
    // unchanged.
    for (auto& c : m_components)
        if (c.get() == old) {
            c = std::move(newTransform); // deletes the old transform
            break;
        }
    m_transform = fresh;
    world.RegisterComponent(*fresh);
    fresh->MarkDirty();
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
    for (auto& c : m_components)
        if (!c->IsDestroyPending() && c->IsA(type))
            return c.get();
    return nullptr;
}

std::vector<Component*> GameObject::GetComponents(const TypeInfo& type) const {
    std::vector<Component*> out;
    for (auto& c : m_components)
        if (!c->IsDestroyPending() && c->IsA(type))
            out.push_back(c.get());
    return out;
}

// An inactive object is skipped together with its subtree unless includeInactive is set. The
// search starts at this object, so when it is itself inactive the result is null.
Component* GameObject::GetComponentInChildren(const TypeInfo& type, bool includeInactive) const {
    Component* found = nullptr;
    WalkTree(*m_transform, [&](Transform& t) {
        if (!includeInactive && !t.gameObject().m_activeInHierarchy)
            return WalkStep::Skip;
        found = t.gameObject().GetComponent(type);
        return found ? WalkStep::Stop : WalkStep::Into;
    });
    return found;
}

std::vector<Component*> GameObject::GetComponentsInChildren(const TypeInfo& type,
                                                            bool includeInactive) const {
    std::vector<Component*> out;
    WalkTree(*m_transform, [&](Transform& t) {
        if (!includeInactive && !t.gameObject().m_activeInHierarchy)
            return WalkStep::Skip;
        for (Component* c : t.gameObject().GetComponents(type))
            out.push_back(c);
        return WalkStep::Into;
    });
    return out;
}

// Starts with this object and climbs to the root. An inactive object on the way is passed over,
// but the climb goes on above it.
Component* GameObject::GetComponentInParent(const TypeInfo& type) const {
    for (Transform* t = m_transform; t; t = t->Parent())
        if (t->gameObject().ActiveInHierarchy())
            if (Component* c = t->gameObject().GetComponent(type))
                return c;
    return nullptr;
}

// Calls visit for the objects of each scene except the hidden one, until visit returns true. The
// stopped flag carries that answer out of WalkTree, so the loops over roots and scenes end too.
static void VisitLoaded(const std::function<bool(GameObject*)>& visit) {
    World& world = World::Current();
    auto walk = [&](Transform* root) {
        bool stopped = false;
        WalkTree(*root, [&](Transform& t) {
            stopped = visit(&t.gameObject());
            return stopped ? WalkStep::Stop : WalkStep::Into;
        });
        return stopped;
    };
    for (Scene* scene : world.Scenes().AllScenes()) {
        if (scene == world.Scenes().HiddenScene())
            continue;
        for (GameObject* root : scene->RootGameObjects())
            if (walk(&root->transform()))
                return;
    }
}

// Splits the path at its first slash: "/Canvas/Panel/Title" gives a root-only search for "Canvas",
// then "Panel/Title" is looked up below it through Transform::Find. A plain "Canvas" has an empty
// rest and matches at any depth.
GameObject* GameObject::Find(std::string_view nameOrPath) {
    bool rootOnly = !nameOrPath.empty() && nameOrPath.front() == '/';
    if (rootOnly)
        nameOrPath.remove_prefix(1);
    size_t slash = nameOrPath.find('/');
    std::string_view first = nameOrPath.substr(0, slash);
    std::string_view rest =
        slash == std::string_view::npos ? std::string_view() : nameOrPath.substr(slash + 1);
    GameObject* found = nullptr;
    VisitLoaded([&](GameObject* go) {
        if (rootOnly && go->transform().Parent())
            return false;
        if (go->Name() != first)
            return false;
        GameObject* target = go;
        if (!rest.empty()) {
            Transform* t = go->transform().Find(rest);
            target = t ? &t->gameObject() : nullptr;
        }
        if (target && target->ActiveInHierarchy() && !target->IsDestroyPending()) {
            found = target;
            return true;
        }
        // A candidate whose path fails or whose target is inactive does not end the search, since
        // another object of the same name may still match.
        return false;
    });
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    VisitLoaded([&](GameObject* go) {
        if (go->ActiveInHierarchy() && go->m_tag == tag && !go->IsDestroyPending()) {
            found = go;
            return true;
        }
        return false;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    VisitLoaded([&](GameObject* go) {
        if (go->ActiveInHierarchy() && go->m_tag == tag && !go->IsDestroyPending())
            out.push_back(go);
        // Returning false keeps the walk going, so all matches are collected, where FindWithTag
        // stops at the first.
        return false;
    });
    return out;
}

} // namespace engine
