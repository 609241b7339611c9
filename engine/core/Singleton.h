// The manager singleton frame: `Instance()` finds the live manager or creates a persistent scene
// object named "[ClassName]" carrying it; a second instance destroys its own object at once;
// `IsInited()` never creates one. Main thread only.
//
//   class AudioManager : public Behaviour, public Singleton<AudioManager> { ... };
//   void AudioManager::Awake() { if (!ClaimSingleton()) return; ... }
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <string>

namespace engine {

template <class T> class Singleton {
public:
    static T* Instance() {
        if (T* live = s_instance.Get())
            return live;
        GameObject* go = GameObject::Create("[" + T::StaticType().name + "]");
        World::Current().DontDestroyOnLoad(go);
        go->AddComponent<T>();
        return s_instance.Get();
    }
    static bool IsInited() { return s_instance.IsAlive(); }
    // The live instance or null, never creating one.
    static T* InstanceOrNull() { return s_instance.Get(); }

protected:
    // Call first in Awake: registers this component as the instance, names its object and keeps it
    // across scene loads; if another live instance exists, destroys this object at once and returns
    // false (the caller must then return without touching members).
    bool ClaimSingleton() {
        T* self = static_cast<T*>(this);
        if (T* live = s_instance.Get(); live && live != self) {
            World::Current().DestroyImmediate(&self->gameObject());
            return false;
        }
        s_instance = Handle<T>(self);
        self->gameObject().SetName("[" + T::StaticType().name + "]");
        World::Current().DontDestroyOnLoad(&self->gameObject());
        return true;
    }

private:
    static inline Handle<T> s_instance;
};

} // namespace engine
