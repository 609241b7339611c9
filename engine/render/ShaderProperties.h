// Named shader property values: the process-wide ids of property names and the sheet of values that
// materials and per-renderer property blocks hold. Main thread.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Texture;

enum class ShaderPropertyType : uint8_t { Float, Int, Color, Vector, Matrix, Texture };

// Stable id of a property name (the same name always gives the same id in a process).
int ShaderPropertyID(std::string_view name);
const std::string& ShaderPropertyName(int id);

struct PropertyValue {
    ShaderPropertyType type = ShaderPropertyType::Float;
    Vector4 vector; // float and int in x, colour as r, g, b, a, vectors as they are
    Matrix4x4 matrix;
    Handle<Texture> texture;
};

class PropertySheet {
public:
    void SetFloat(int id, float value);
    void SetInt(int id, int value);
    void SetColor(int id, Color value);
    void SetVector(int id, Vector4 value);
    void SetMatrix(int id, const Matrix4x4& value);
    void SetTexture(int id, Texture* value);

    const PropertyValue* Find(int id) const;
    bool Has(int id) const { return Find(id) != nullptr; }
    void Clear() { m_entries.clear(); }
    bool Empty() const { return m_entries.empty(); }
    const std::vector<std::pair<int, PropertyValue>>& Entries() const { return m_entries; }

private:
    PropertyValue& Slot(int id, ShaderPropertyType type);
    std::vector<std::pair<int, PropertyValue>> m_entries;
};

} // namespace engine
