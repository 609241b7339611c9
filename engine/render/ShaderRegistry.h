// The process-wide registry of shader programs by name. The engine's built-in shaders are
// registered on first use; other modules add theirs with Register (a program of an existing name
// replaces it). Main thread.
#pragma once

#include "engine/render/ShaderProgram.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ShaderRegistry {
public:
    // Validates and stores the program; false (with a logged error) when it is malformed.
    static bool Register(ShaderProgram program);
    // The program of that name, or null. Pointers stay valid for the whole process.
    static const ShaderProgram* Find(std::string_view name);
    static std::vector<std::string> Names();
    // Changes whenever a program is registered, so that lookups cached by name know to repeat.
    static uint64_t Generation();
};

// Built-in program names.
namespace BuiltinShader {
inline constexpr const char* SpritesDefault = "Sprites/Default";
inline constexpr const char* UIDefault = "UI/Default";
inline constexpr const char* UnlitTexture = "Unlit/Texture";
inline constexpr const char* UnlitTransparent = "Unlit/Transparent";
inline constexpr const char* UnlitTransparentCutout = "Unlit/Transparent Cutout";
inline constexpr const char* UnlitVertexColor = "Unlit/VertexColor";
inline constexpr const char* BlitCopy = "Hidden/BlitCopy";
} // namespace BuiltinShader

} // namespace engine
