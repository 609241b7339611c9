// Rigidbody2D's reflected fields.
#include "engine/physics/Rigidbody2D.h"

namespace engine {

// Exposes to reflection the three settings that decide how the body's colliders take part in
// contacts.
SHELL_DEFINE_TYPE(Rigidbody2D) {
    type.Field("bodyType", &Rigidbody2D::bodyType);
    type.Field("simulated", &Rigidbody2D::simulated);
    type.Field("useFullKinematicContacts", &Rigidbody2D::useFullKinematicContacts);
}

} // namespace engine
