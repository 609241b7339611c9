// A camera's skybox material. Cameras clearing to the skybox clear to its "_Tint" (or "_Color")
// colour when the component is enabled and has a material; skies are not drawn otherwise.
// Main thread.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class Material;

class Skybox final : public Behaviour {
    SHELL_OBJECT(Skybox, Behaviour)
public:
    Handle<Material> material;

    unsigned UpdateMask() const override { return 0; }
};

} // namespace engine
