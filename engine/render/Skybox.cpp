// Skybox type registration.
#include "engine/render/Skybox.h"

#include "engine/render/Material.h"

namespace engine {

SHELL_DEFINE_TYPE(Skybox) {
    type.Field("material", &Skybox::material);
}

} // namespace engine
