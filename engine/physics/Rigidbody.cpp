// Rigidbody's reflected fields.
#include "engine/physics/Rigidbody.h"

namespace engine {

SHELL_DEFINE_TYPE(Rigidbody) {
    type.Field("isKinematic", &Rigidbody::isKinematic);
}

} // namespace engine
