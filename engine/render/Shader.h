// A shader as materials refer to it: the engine object for one program name. A name no program is
// registered under still makes a shader (materials from asset files may name shaders the app lacks);
// it reports itself unsupported and its materials draw nothing. The render system keeps one per
// name and world. Main thread.
#pragma once

#include "engine/core/Object.h"
#include "engine/render/ShaderProgram.h"

#include <string>
#include <string_view>

namespace engine {

class Shader final : public Object {
    SHELL_OBJECT(Shader, Object)
public:
    explicit Shader(std::string name);

    // The current world's shader for a registered program; null when no program has that name.
    static Shader* Find(std::string_view name);
    // The shader of that name, registered or not (what a material naming it uses).
    static Shader* FindOrUnknown(std::string_view name);
    static int PropertyToID(std::string_view name) { return ShaderPropertyID(name); }

    // Null while no program of this name is registered.
    const ShaderProgram* Program() const;
    bool IsSupported() const { return Program() != nullptr; }
    int RenderQueue() const;
};

} // namespace engine
