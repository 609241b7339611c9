// Property block reads.
#include "engine/render/MaterialPropertyBlock.h"

#include "engine/render/Texture.h"

namespace engine {

// Turns a property name into its id, finds that id in the block's sheet and hands back the stored
// value, or a fallback when there is none: 0, the clear colour, a default vector, the identity
// matrix or null. A fallback looks the same as that value set on purpose, so HasProperty is what
// tells them apart.
float MaterialPropertyBlock::GetFloat(std::string_view name) const {
    const PropertyValue* v = m_sheet.Find(ShaderPropertyID(name));
    return v ? v->vector.x : 0.0f;
}

Color MaterialPropertyBlock::GetColor(std::string_view name) const {
    const PropertyValue* v = m_sheet.Find(ShaderPropertyID(name));
    return v ? Color(v->vector.x, v->vector.y, v->vector.z, v->vector.w) : Color::Clear();
}

Vector4 MaterialPropertyBlock::GetVector(std::string_view name) const {
    const PropertyValue* v = m_sheet.Find(ShaderPropertyID(name));
    return v ? v->vector : Vector4();
}

Matrix4x4 MaterialPropertyBlock::GetMatrix(std::string_view name) const {
    const PropertyValue* v = m_sheet.Find(ShaderPropertyID(name));
    return v ? v->matrix : Matrix4x4::Identity();
}

Texture* MaterialPropertyBlock::GetTexture(std::string_view name) const {
    const PropertyValue* v = m_sheet.Find(ShaderPropertyID(name));
    return v ? v->texture.Get() : nullptr;
}

} // namespace engine
