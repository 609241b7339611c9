// Every type of this module that can be named in a scene, a prefab or a script.
#include "engine/physics/PhysicsTypes.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

void RegisterPhysicsTypes() {
    RegisterType<BoxCollider>();
    RegisterType<BoxCollider2D>();
    RegisterType<CircleCollider2D>();
    RegisterType<Collider>();
    RegisterType<Collider2D>();
    RegisterType<MeshCollider>();
    RegisterType<PolygonCollider2D>();
    RegisterType<Rigidbody>();
    RegisterType<Rigidbody2D>();
    RegisterType<SphereCollider>();
}

} // namespace engine
