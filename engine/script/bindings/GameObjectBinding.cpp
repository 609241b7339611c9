// Engine.GameObject, Engine.Component and Engine.Behaviour: activation, layer and tag, components
// by class table or type name, messages, and lookups by name or tag. Components reach the same
// component queries through their object. Main thread.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/CoreBindings.h"

namespace engine::script {

namespace {

// Exposes game objects, components and behaviours to scripts, resolving component types from a
// TypeArg. The small functions at the top turn a possibly unresolved type into an error when
// adding, or into an empty answer when querying. AddQueries then installs one shared set of
// queries and messages on both the GameObject and Component builders, and ObjectOf reduces either
// receiver to its game object. Behaviour gets just one extra property of its own.
Component* AddComponent(GameObject& go, TypeArg type) {
    // A null type means the argument named no known type. This test must come first, since the
    // next one dereferences the pointer.
    if (!type.type)
        throw ScriptError("AddComponent: unknown component type '" + std::string(type.name) + "'");
    // A resolved type can still be something other than a component, so it has to derive from
    // Component before the object is asked to create one.
    if (!type.type->IsA(Component::StaticType()))
        throw ScriptError("AddComponent: '" + type.type->name + "' is not a component type");
    return go.AddComponent(*type.type);
}

Component* GetComponent(const GameObject& go, TypeArg type) {
    // An unresolved type gives null rather than the error AddComponent throws, so a script can
    // probe for a component whose type may not exist. The other queries follow the same rule, and
    // the plural ones return an empty list.
    return type.type ? go.GetComponent(*type.type) : nullptr;
}
std::vector<Component*> GetComponents(const GameObject& go, TypeArg type) {
    return type.type ? go.GetComponents(*type.type) : std::vector<Component*>{};
}
Component* GetComponentInChildren(const GameObject& go, TypeArg type, bool includeInactive) {
    return type.type ? go.GetComponentInChildren(*type.type, includeInactive) : nullptr;
}
std::vector<Component*> GetComponentsInChildren(const GameObject& go, TypeArg type, bool includeInactive) {
    return type.type ? go.GetComponentsInChildren(*type.type, includeInactive) : std::vector<Component*>{};
}
Component* GetComponentInParent(const GameObject& go, TypeArg type) {
    return type.type ? go.GetComponentInParent(*type.type) : nullptr;
}

// The component queries and messages, for GameObject and for Component (through its object).
template <class C> const GameObject& ObjectOf(const C& c) {
    // The choice is made at compile time, and the branch not taken is discarded for that C. A
    // GameObject is returned as itself, by reference and without a copy.
    if constexpr (std::is_same_v<C, GameObject>)
        return c;
    else
        return c.gameObject();
}

// Takes the builder by reference, so the caller must keep it in a named variable. A query added
// here appears on both classes. The two InChildren queries have an overload without the flag that
// passes false, so inactive objects are left out unless a script asks for them.
template <class C> void AddQueries(ClassBuilder<C>& b) {
    b.Method("GetComponent", [](const C& c, TypeArg t) { return GetComponent(ObjectOf(c), t); })
        .Method("GetComponents", [](const C& c, TypeArg t) { return GetComponents(ObjectOf(c), t); })
        .Method(
            "GetComponentInChildren",
            [](const C& c, TypeArg t) { return GetComponentInChildren(ObjectOf(c), t, false); },
            [](const C& c, TypeArg t, bool inactive) {
                return GetComponentInChildren(ObjectOf(c), t, inactive);
            })
        .Method(
            "GetComponentsInChildren",
            [](const C& c, TypeArg t) { return GetComponentsInChildren(ObjectOf(c), t, false); },
            [](const C& c, TypeArg t, bool inactive) {
                return GetComponentsInChildren(ObjectOf(c), t, inactive);
            })
        .Method("GetComponentInParent",
                [](const C& c, TypeArg t) { return GetComponentInParent(ObjectOf(c), t); })
        .Method("CompareTag", [](const C& c, std::string_view tag) { return ObjectOf(c).CompareTag(tag); })
        .Method(
            "SendMessage",
            [](const C& c, std::string_view name) {
                // The queries take their receiver as const, but messages need a mutable GameObject
                // pointer, hence the const_cast here and in the three similar calls below.
                SendMessage(const_cast<GameObject*>(&ObjectOf(c)), name);
            },
            [](const C& c, std::string_view name, std::string payload) {
                // The payload travels as a std::any holding a std::string, so a C++ receiver must
                // any_cast to exactly std::string. A number sent from a script has no overload of
                // its own here.
                SendMessage(const_cast<GameObject*>(&ObjectOf(c)), name, std::any(std::move(payload)));
            })
        .Method(
            "BroadcastMessage",
            [](const C& c, std::string_view name) {
                BroadcastMessage(const_cast<GameObject*>(&ObjectOf(c)), name);
            },
            [](const C& c, std::string_view name, std::string payload) {
                BroadcastMessage(const_cast<GameObject*>(&ObjectOf(c)), name, std::any(std::move(payload)));
            });
}

} // namespace

void OpenGameObjectBindings(Bindings& bindings) {
    // Held in a variable because AddQueries needs an lvalue builder. The gameObject property
    // returns the object itself, so script code can read .gameObject without knowing whether it
    // holds an object or a component.
    auto go = bindings.Class<GameObject>("Engine");
    go.Constructor([] { return GameObject::Create(); },
                   [](std::string name) { return GameObject::Create(std::move(name)); })
        .Property("transform", &GameObject::transform)
        .Property("gameObject", [](GameObject& g) { return &g; })
        .Property("activeSelf", &GameObject::ActiveSelf)
        .Property("activeInHierarchy", &GameObject::ActiveInHierarchy)
        .Property("layer", &GameObject::Layer, &GameObject::SetLayer)
        .Property("tag", &GameObject::Tag, [](GameObject& g, std::string tag) { g.SetTag(std::move(tag)); })
        .Method("SetActive", &GameObject::SetActive)
        .Method("AddComponent", &AddComponent)
        .StaticMethod("Find", [](std::string_view name) { return GameObject::Find(name); })
        .StaticMethod("FindWithTag", [](std::string_view tag) { return GameObject::FindWithTag(tag); })
        .StaticMethod("FindGameObjectsWithTag",
                      [](std::string_view tag) { return GameObject::FindGameObjectsWithTag(tag); });
    AddQueries(go);

    auto component = bindings.Class<Component>("Engine");
    // Writing name or tag on a component changes its game object, so every component on that
    // object is affected. By contrast, enabled belongs to the component itself.
    component.Property("gameObject", &Component::gameObject)
        .Property("transform", &Component::transform)
        .Property("name", &Component::Name,
                  [](Component& c, std::string name) { c.gameObject().SetName(std::move(name)); })
        .Property(
            "tag", [](const Component& c) { return c.gameObject().Tag(); },
            [](Component& c, std::string tag) { c.gameObject().SetTag(std::move(tag)); })
        .Property("enabled", &Component::Enabled, &Component::SetEnabled);
    AddQueries(component);

    bindings.Class<Behaviour>("Engine").Property("isActiveAndEnabled", &Behaviour::IsActiveAndEnabled);
}

} // namespace engine::script
