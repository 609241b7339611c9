// Property ids and sheets.
#include "engine/render/ShaderProperties.h"

#include "engine/render/Texture.h"

#include <deque>
#include <unordered_map>

namespace engine {

namespace {
// Hands out process-wide integer ids for property names and stores property values under those
// ids. An id is the name's index in a list that only grows, so ids stay stable and turn back into
// names by plain indexing. A sheet is a short unsorted list searched from the front, and its
// setters go through Slot, which keeps at most one entry per id.
struct PropertyNames {
    std::unordered_map<std::string, int> ids;
    std::deque<std::string> names;
};
PropertyNames& Names() {
    static PropertyNames names;
    return names;
}
} // namespace

int ShaderPropertyID(std::string_view name) {
    PropertyNames& n = Names();
    auto it = n.ids.find(std::string(name));
    if (it != n.ids.end())
        return it->second;
    // The next index is the id: the first name gets 0, the second 1. Both containers must grow
    // together, or ids and names drift apart.
    int id = int(n.names.size());
    n.names.emplace_back(name);
    n.ids.emplace(std::string(name), id);
    return id;
}

const std::string& ShaderPropertyName(int id) {
    static const std::string none;
    PropertyNames& n = Names();
    // An id that was never handed out, negative ones included, gives the empty string.
    return id >= 0 && size_t(id) < n.names.size() ? n.names[size_t(id)] : none;
}

// Finds the entry or appends one, and sets its type. The reference lasts only until the next
// append, which may move the entries. Setting an id again with another type changes the entry in
// place.
PropertyValue& PropertySheet::Slot(int id, ShaderPropertyType type) {
    for (auto& [key, value] : m_entries)
        if (key == id) {
            value.type = type;
            return value;
        }
    m_entries.emplace_back(id, PropertyValue{});
    m_entries.back().second.type = type;
    return m_entries.back().second;
}

void PropertySheet::SetFloat(int id, float value) {
    Slot(id, ShaderPropertyType::Float).vector = {value, 0, 0, 0};
}
void PropertySheet::SetInt(int id, int value) {
    // Held as a float, so integers are exact only up to 16777216 in magnitude.
    Slot(id, ShaderPropertyType::Int).vector = {float(value), 0, 0, 0};
}
void PropertySheet::SetColor(int id, Color c) {
    Slot(id, ShaderPropertyType::Color).vector = {c.r, c.g, c.b, c.a};
}
void PropertySheet::SetVector(int id, Vector4 value) {
    Slot(id, ShaderPropertyType::Vector).vector = value;
}
void PropertySheet::SetMatrix(int id, const Matrix4x4& value) {
    Slot(id, ShaderPropertyType::Matrix).matrix = value;
}
void PropertySheet::SetTexture(int id, Texture* value) {
    Slot(id, ShaderPropertyType::Texture).texture = value;
}

const PropertyValue* PropertySheet::Find(int id) const {
    for (auto& [key, value] : m_entries)
        if (key == id)
            return &value;
    return nullptr;
}

} // namespace engine
