// Per-renderer overrides of shader properties: values set here win over the material's for that
// renderer only (render state always comes from the material). A plain value; main thread.
#pragma once

#include "engine/render/ShaderProperties.h"

#include <string_view>

namespace engine {

class MaterialPropertyBlock {
public:
    void SetFloat(std::string_view name, float value) { m_sheet.SetFloat(ShaderPropertyID(name), value); }
    void SetInt(std::string_view name, int value) { m_sheet.SetInt(ShaderPropertyID(name), value); }
    void SetColor(std::string_view name, Color value) { m_sheet.SetColor(ShaderPropertyID(name), value); }
    void SetVector(std::string_view name, Vector4 value) { m_sheet.SetVector(ShaderPropertyID(name), value); }
    void SetMatrix(std::string_view name, const Matrix4x4& value) {
        m_sheet.SetMatrix(ShaderPropertyID(name), value);
    }
    void SetTexture(std::string_view name, Texture* value) {
        m_sheet.SetTexture(ShaderPropertyID(name), value);
    }

    float GetFloat(std::string_view name) const;
    int GetInt(std::string_view name) const { return int(GetFloat(name)); }
    Color GetColor(std::string_view name) const;
    Vector4 GetVector(std::string_view name) const;
    Matrix4x4 GetMatrix(std::string_view name) const;
    Texture* GetTexture(std::string_view name) const;
    bool HasProperty(std::string_view name) const { return m_sheet.Has(ShaderPropertyID(name)); }

    void Clear() { m_sheet.Clear(); }
    bool IsEmpty() const { return m_sheet.Empty(); }
    const PropertySheet& Sheet() const { return m_sheet; }

private:
    PropertySheet m_sheet;
};

} // namespace engine
