// The particle family's types and shader.
#include "engine/core/TypeInfo.h"
#include "toolkit/ToolkitTypes.h"
#include "toolkit/particles/Particle2DSystem.h"
#include "toolkit/particles/Particle2DUGUI.h"
#include "toolkit/particles/ParticleShader.h"

namespace shell {

// Registers the config, the emitter and the two components that use them with the type system,
// then the shader that draws the particles.
void RegisterParticleTypes() {
    engine::RegisterType<Particle2DConfig>();
    engine::RegisterType<Particle2D>();
    engine::RegisterType<Particle2DSystem>();
    engine::RegisterType<Particle2DUGUI>();
    RegisterParticleShader();
}

} // namespace shell
