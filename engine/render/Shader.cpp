// Shader objects.
#include "engine/render/Shader.h"

#include "engine/render/RenderSystem.h"
#include "engine/render/ShaderRegistry.h"

namespace engine {

// Ties a shader's name to the program registry and the render system. The program is looked up by
// name on each call, so one registered later takes effect in shaders that already exist.
SHELL_DEFINE_TYPE(Shader) {}

Shader::Shader(std::string name) {
    SetName(std::move(name));
}

Shader* Shader::Find(std::string_view name) {
    if (!ShaderRegistry::Find(name))
        return nullptr;
    return RenderSystem::Current().ShaderNamed(name);
}

Shader* Shader::FindOrUnknown(std::string_view name) {
    return RenderSystem::Current().ShaderNamed(name);
}

const ShaderProgram* Shader::Program() const {
    return ShaderRegistry::Find(Name());
}

int Shader::RenderQueue() const {
    const ShaderProgram* p = Program();
    // A name without a program sorts with opaque geometry, at 2000.
    return p ? p->renderQueue : RenderQueue::Geometry;
}

} // namespace engine
