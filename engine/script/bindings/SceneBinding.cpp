// Engine.Scene, Engine.SceneManager and Engine.LoadSceneMode. A scene reaches scripts as a value
// holding the scene's handle (looked up in the current world on use), never as a pointer, so an
// unloaded scene reads as invalid. Main thread.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/CoreBindings.h"

namespace engine::script {

namespace {

// Gives scripts scene values and the scene manager without handing them a pointer to a scene. A
// value carries just a handle, and each use that needs the scene searches the current world's list
// again. Find answers null for a missing scene, Checked turns that null into a script error, and
// RefOf goes the other way, from a scene to a value. Scenes passed to event handlers take the same
// route through the Marshal specialisation.
struct SceneRef {
    // Zero stands for no scene, so a default value is invalid.
    int handle = 0;
};

// A null scene becomes handle 0, so a manager lookup that finds nothing still gives the script a
// value, on which IsValid returns false.
SceneRef RefOf(const Scene* scene) {
    return {scene ? scene->Handle() : 0};
}

// Walks the scene list on each call and returns null when there is no world, the handle is 0 or no
// scene matches. Use the pointer at once; the handle is the part meant to be kept.
Scene* Find(const SceneRef& ref) {
    World* world = World::CurrentOrNull();
    if (!world || ref.handle == 0)
        return nullptr;
    for (Scene* s : world->Scenes().AllScenes())
        if (s->Handle() == ref.handle)
            return s;
    return nullptr;
}

// For members that can't answer without a live scene. IsValid, isLoaded and the text conversion
// use Find instead, since they must also work on an unloaded one.
Scene& Checked(const SceneRef& ref) {
    Scene* s = Find(ref);
    if (!s)
        throw ScriptError("the scene is not valid (never loaded, or unloaded)");
    return *s;
}

SceneManager& Scenes() {
    return World::Current().Scenes();
}

} // namespace

// Scenes in event arguments (SceneManager.sceneLoaded) become scene values.
template <> struct Marshal<Scene&> {
    // Pushes the handle in place of the reference, so a script may keep the event argument after
    // the scene is gone.
    static void Push(lua_State* L, const Scene& s) { Marshal<SceneRef>::Push(L, RefOf(&s)); }
    static std::string Name() { return "Scene"; }
};

void OpenSceneBindings(Bindings& bindings) {
    bindings.Enum<LoadSceneMode>("Engine", "LoadSceneMode",
                                 {{"Single", LoadSceneMode::Single}, {"Additive", LoadSceneMode::Additive}});

    // The handle property and equality compare or return the number without a lookup, so they work
    // on unloaded scenes too, and two values with handle 0 are equal.
    bindings.Value<SceneRef>("Engine", "Scene")
        .Property("handle", [](const SceneRef& r) { return r.handle; })
        .Property("name", [](const SceneRef& r) { return Checked(r).Name(); })
        .Property("path", [](const SceneRef& r) { return Checked(r).Path(); })
        .Property("buildIndex", [](const SceneRef& r) { return Checked(r).BuildIndex(); })
        .Property("isLoaded", [](const SceneRef& r) { return Find(r) && Find(r)->IsLoaded(); })
        .Property("rootCount", [](const SceneRef& r) { return Checked(r).RootCount(); })
        .Method("IsValid", [](const SceneRef& r) { return Find(r) != nullptr; })
        .Method("GetRootGameObjects", [](const SceneRef& r) { return Checked(r).RootGameObjects(); })
        .Operator(Op::Eq, [](const SceneRef& a, const SceneRef& b) { return a.handle == b.handle; })
        .ToString([](const SceneRef& r) {
            Scene* s = Find(r);
            return s ? "Scene(" + s->Name() + ")" : std::string("Scene(invalid)");
        });

    // SetActiveScene resolves its argument through Checked, so an invalid scene raises before the
    // manager is called. The event lambdas spell out a reference return type because a deduced one
    // would drop the reference and return by value.
    bindings.Static("Engine", "SceneManager")
        .StaticProperty("sceneCount", [] { return Scenes().SceneCount(); })
        .StaticProperty("sceneCountInBuildSettings", [] { return Scenes().SceneCountInBuildSettings(); })
        .StaticMethod(
            "LoadScene", [](int index) { Scenes().LoadScene(index); },
            [](int index, LoadSceneMode mode) { Scenes().LoadScene(index, mode); },
            [](std::string name) { Scenes().LoadScene(name); },
            [](std::string name, LoadSceneMode mode) { Scenes().LoadScene(name, mode); })
        .StaticMethod("GetActiveScene", [] { return RefOf(Scenes().GetActiveScene()); })
        .StaticMethod("SetActiveScene",
                      [](const SceneRef& r) { return Scenes().SetActiveScene(&Checked(r)); })
        .StaticMethod("GetSceneByName", [](std::string name) { return RefOf(Scenes().GetSceneByName(name)); })
        .StaticMethod("GetSceneAt", [](int index) { return RefOf(Scenes().GetSceneAt(index)); })
        .StaticEvent("sceneLoaded", []() -> Event<Scene&, LoadSceneMode>& { return Scenes().SceneLoaded(); })
        .StaticEvent("sceneUnloaded", []() -> Event<Scene&>& { return Scenes().SceneUnloaded(); });
}

} // namespace engine::script
