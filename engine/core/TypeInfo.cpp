// The registry of declared types by name.
#include "engine/core/TypeInfo.h"

#include <map>

namespace engine {

// Keeps a process-wide map from type name to type information, which Add fills as each type is
// first built and Find and All read. The map is created on first use and never freed, so types can
// register in any start-up order and lookups still work while the process shuts down.
static std::map<std::string, const TypeInfo*, std::less<>>& Types() {
    static auto* types = new std::map<std::string, const TypeInfo*, std::less<>>;
    return *types;
}

const char* FieldKindName(FieldKind kind) {
    switch (kind) {
    case FieldKind::Bool:
        return "bool";
    case FieldKind::Int:
        return "int";
    case FieldKind::Float:
        return "float";
    case FieldKind::String:
        return "string";
    case FieldKind::Vector2:
        return "Vector2";
    case FieldKind::Vector3:
        return "Vector3";
    case FieldKind::Vector4:
        return "Vector4";
    case FieldKind::Color:
        return "Color";
    case FieldKind::Rect:
        return "Rect";
    case FieldKind::Quaternion:
        return "Quaternion";
    case FieldKind::Object:
        return "Object";
    case FieldKind::List:
        return "List";
    }
    return "?";
}

// Goes from the most derived type up to the root, so a field that reuses a base field's name hides
// the base one.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const FieldInfo& f : t->fields)
            if (f.name == fieldName)
                return &f;
    return nullptr;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& types = Types();
    auto it = types.find(name);
    return it == types.end() ? nullptr : it->second;
}

void TypeRegistry::Add(const TypeInfo& type) {
    // A later type with the same name replaces the earlier one.
    Types()[type.name] = &type;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [name, t] : Types())
        out.push_back(t);
    return out;
}

} // namespace engine
