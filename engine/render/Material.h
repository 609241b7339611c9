// A material: a shader and the values of named properties (floats, ints, colours, vectors,
// matrices, textures). A property the material does not set reads as the shader's declared default.
// Render state comes from "_BlendSrc", "_BlendDst", "_Cutoff", "_CullMode", "_ColorMask", "_ZWrite"
// and "_ZTest" where the material sets them, and from the shader's defaults otherwise. A material
// whose shader is unknown draws nothing and says so once in the log. Main thread.
#pragma once

#include "engine/core/Object.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/ShaderProperties.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Shader;
class Texture;

class Material final : public Object {
    SHELL_OBJECT(Material, Object)
public:
    explicit Material(Shader* shader);
    // The current world's shader of that name (known or not).
    explicit Material(std::string_view shaderName);
    // A copy of the source's shader, render queue and properties.
    explicit Material(const Material& source);

    Shader* GetShader() const;
    void SetShader(Shader* shader);
    // The name the material asks for (kept when the shader object is gone).
    const std::string& ShaderName() const { return m_shaderName; }

    // -1 uses the shader's queue.
    int RenderQueue() const;
    void SetRenderQueue(int queue) { m_renderQueue = queue; }

    void SetFloat(std::string_view name, float value) { SetFloat(ShaderPropertyID(name), value); }
    void SetFloat(int id, float value) { m_properties.SetFloat(id, value); }
    void SetInt(std::string_view name, int value) { SetInt(ShaderPropertyID(name), value); }
    void SetInt(int id, int value) { m_properties.SetInt(id, value); }
    void SetColor(std::string_view name, Color value) { SetColor(ShaderPropertyID(name), value); }
    void SetColor(int id, Color value) { m_properties.SetColor(id, value); }
    void SetVector(std::string_view name, Vector4 value) { SetVector(ShaderPropertyID(name), value); }
    void SetVector(int id, Vector4 value) { m_properties.SetVector(id, value); }
    void SetMatrix(std::string_view name, const Matrix4x4& value) {
        SetMatrix(ShaderPropertyID(name), value);
    }
    void SetMatrix(int id, const Matrix4x4& value) { m_properties.SetMatrix(id, value); }
    void SetTexture(std::string_view name, Texture* value) { SetTexture(ShaderPropertyID(name), value); }
    void SetTexture(int id, Texture* value) { m_properties.SetTexture(id, value); }

    float GetFloat(std::string_view name) const { return GetFloat(ShaderPropertyID(name)); }
    float GetFloat(int id) const;
    int GetInt(std::string_view name) const { return int(GetFloat(name)); }
    int GetInt(int id) const { return int(GetFloat(id)); }
    Color GetColor(std::string_view name) const { return GetColor(ShaderPropertyID(name)); }
    Color GetColor(int id) const;
    Vector4 GetVector(std::string_view name) const { return GetVector(ShaderPropertyID(name)); }
    Vector4 GetVector(int id) const;
    Matrix4x4 GetMatrix(std::string_view name) const { return GetMatrix(ShaderPropertyID(name)); }
    Matrix4x4 GetMatrix(int id) const;
    Texture* GetTexture(std::string_view name) const { return GetTexture(ShaderPropertyID(name)); }
    Texture* GetTexture(int id) const;

    // True when the shader declares the property or the material holds a value for it.
    bool HasProperty(std::string_view name) const { return HasProperty(ShaderPropertyID(name)); }
    bool HasProperty(int id) const;

    // Shortcuts for "_MainTex" and "_Color".
    Texture* MainTexture() const;
    void SetMainTexture(Texture* texture);
    Color GetColor() const;
    void SetColor(Color value);

    int PassCount() const { return 1; }
    // Makes this material the one immediate-mode drawing (GL) and DrawMeshNow use. Only pass 0 exists.
    bool SetPass(int pass);

    void CopyPropertiesFromMaterial(const Material& other);
    const PropertySheet& Properties() const { return m_properties; }

    // The program to draw with, or null (logged once per material) when the shader is unknown.
    const ShaderProgram* DrawProgram() const;
    // Render state for drawing: the program's defaults overridden by the material's properties.
    RenderState ResolveRenderState(const ShaderProgram& program) const;

private:
    const ShaderPropertyDecl* Declared(int id) const;
    // The registered program of the shader name, looked up again only after a registration.
    const ShaderProgram* Program() const;

    Handle<Shader> m_shader;
    std::string m_shaderName;
    mutable const ShaderProgram* m_program = nullptr;
    mutable uint64_t m_programGeneration = 0; // the registry generation m_program is from (0: none)
    int m_renderQueue = -1;
    PropertySheet m_properties;
    mutable bool m_reportedMissingShader = false;
};

} // namespace engine
