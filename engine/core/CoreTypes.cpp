// Every type of this module that can be named in a scene, a prefab or a script.
#include "engine/core/CoreTypes.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

void RegisterCoreTypes() {
    RegisterType<Component>();
    RegisterType<Behaviour>();
    RegisterType<GameObject>();
    RegisterType<Transform>();
}

} // namespace engine
