// Engine.Object: name, instance id, and the static Destroy, DestroyImmediate, Instantiate and
// DontDestroyOnLoad. Main thread.
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/CoreBindings.h"

namespace engine::script {

namespace {

// The copy's component in the place the original has on its object.
Component* InstantiateComponent(const Component& original, Transform* parent) {
    const GameObject& source = original.gameObject();
    // The whole game object is copied, not just the one component, and the caller receives the
    // matching component on that copy.
    GameObject* copy = Instantiate(source, parent);
    const auto& from = source.Components();
    const auto& to = copy->Components();
    // Both lists are walked by index and the original is found by address. If it sits at index 2,
    // the result is the copy's component at index 2. A lookup by type alone could pick the wrong
    // one when an object carries two components of the same type. The bound on both sizes keeps
    // to[i] valid if the copy has fewer components.
    for (size_t i = 0; i < from.size() && i < to.size(); ++i)
        if (from[i].get() == &original)
            return to[i].get();
    // Reached when no position matched within both lists; the type is then the best remaining
    // clue.
    return copy->GetComponent(original.Type());
}

} // namespace

void OpenObjectBinding(Bindings& bindings) {
    bindings.Class<Object>("Engine")
        .Property("name", &Object::Name, [](Object& o, std::string name) { o.SetName(std::move(name)); })
        .Method("GetInstanceID", &Object::GetInstanceID)
        .StaticMethod(
            "Destroy", [](Object* o) { Destroy(o); }, [](Object* o, float delay) { Destroy(o, delay); })
        .StaticMethod("DestroyImmediate", [](Object* o) { DestroyImmediate(o); })
        .StaticMethod("DontDestroyOnLoad", [](Object* o) { DontDestroyOnLoad(o); })
        .StaticMethod(
            "Instantiate", [](const GameObject& go) { return Instantiate(go); },
            [](const GameObject& go, Transform* parent) { return Instantiate(go, parent); },
            [](const Component& c) { return InstantiateComponent(c, nullptr); },
            [](const Component& c, Transform* parent) { return InstantiateComponent(c, parent); });
}

} // namespace engine::script
