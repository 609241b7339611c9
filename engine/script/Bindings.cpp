// The declaration side of bindings: class records, member lookup while building, operator names,
// signature text and the names of value and enum types. Main thread.
#include "engine/script/Bindings.h"

#include "engine/script/ClassBuilder.h"

#include <unordered_map>

namespace engine::script {

namespace {
// Keeps the declared script classes and the helpers that build and describe them. Add creates a
// ClassInfo that the builder then fills, finding or adding members by name so that repeated
// declarations gather in one record. Names of value and enum types sit apart in a process-wide
// map, looked up by key when a message or signature needs them.
std::unordered_map<const void*, std::string>& ValueTypeNames() {
    // The map is allocated on first use and never destroyed, so a lookup made while other statics
    // are torn down still works.
    static auto* names = new std::unordered_map<const void*, std::string>;
    return *names;
}
} // namespace

std::string ValueTypeName(const void* key, const char* fallback) {
    auto& names = ValueTypeNames();
    auto it = names.find(key);
    return it == names.end() ? std::string(fallback) : it->second;
}

void RegisterValueTypeName(const void* key, std::string name) {
    // Registering a key again replaces its name.
    ValueTypeNames()[key] = std::move(name);
}

ClassInfo& Bindings::Add(std::string ns, std::string name, ClassKind kind) {
    auto info = std::make_unique<ClassInfo>();
    info->ns = std::move(ns);
    info->name = std::move(name);
    info->kind = kind;
    m_classes.push_back(std::move(info));
    // The ClassInfo lives behind a unique_ptr, so this reference and the owner pointers to it stay
    // valid when m_classes grows.
    return *m_classes.back();
}

ClassBuilder<void> Bindings::Static(std::string ns, std::string name) {
    return ClassBuilder<void>(Add(std::move(ns), std::move(name), ClassKind::Static));
}

namespace detail {

// The returned reference points into the list: use it before adding another entry, which may move
// them all.
MethodInfo& FindOrAddMethod(ClassInfo& info, std::vector<MethodInfo>& list, std::string name) {
    for (MethodInfo& m : list)
        if (m.name == name)
            return m;
    MethodInfo& m = list.emplace_back();
    m.name = std::move(name);
    m.owner = &info;
    return m;
}

PropertyInfo& FindOrAddProperty(ClassInfo& info, std::vector<PropertyInfo>& list, std::string name) {
    for (PropertyInfo& p : list)
        if (p.name == name)
            return p;
    PropertyInfo& p = list.emplace_back();
    p.name = std::move(name);
    p.owner = &info;
    return p;
}

const char* OperatorName(Op op) {
    switch (op) {
    case Op::Add:
        return "__add";
    case Op::Sub:
        return "__sub";
    case Op::Mul:
        return "__mul";
    case Op::Div:
        return "__div";
    case Op::Mod:
        return "__mod";
    case Op::Unm:
        return "__unm";
    case Op::Eq:
        return "__eq";
    case Op::Lt:
        return "__lt";
    case Op::Le:
        return "__le";
    case Op::Concat:
        return "__concat";
    }
    return "__add";
}

std::string JoinSignature(std::initializer_list<std::string> params, bool skipFirst,
                          const std::string& result) {
    std::string out = "(";
    bool first = true;
    size_t i = 0;
    for (const std::string& p : params) {
        if (i++ == 0 && skipFirst)
            continue;
        // Tests what has been written, not the position: {"A", "B", "C"} with skipFirst gives "(B,
        // C)", with no leading comma.
        if (!first)
            out += ", ";
        out += p;
        first = false;
    }
    out += ")";
    if (!result.empty())
        out += " -> " + result;
    return out;
}

} // namespace detail
} // namespace engine::script
