// The API reference generated from the bindings: namespaces, classes (with their bound base), and
// every member with its signature; reflected fields come from the classes' type information.
// Reads immutable bindings; any thread.
#include "engine/core/TypeInfo.h"
#include "engine/script/Bindings.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <unordered_map>

namespace engine::script {

namespace {

// Builds the script API text in two steps. DumpApi groups the classes of all given bindings by
// namespace and name and indexes them by type; DumpClass then writes each group as one entry,
// merging repeated declarations. Sorted maps keep namespaces and classes in a stable order, while
// members follow the order of their lists. The small helpers format single lines or cut types out
// of signatures: from "(number) -> string", ResultOf takes "string", and it gives "nil" when there
// is no arrow.
std::string ResultOf(const std::string& signature) {
    size_t arrow = signature.find(" -> ");
    return arrow == std::string::npos ? std::string("nil") : signature.substr(arrow + 4);
}

// Cuts from the first opening to the last closing bracket, so brackets inside a parameter survive;
// text without brackets is returned whole.
std::string ParamsOf(const std::string& signature) {
    size_t open = signature.find('('), close = signature.rfind(')');
    return open == std::string::npos || close == std::string::npos
               ? signature
               : signature.substr(open + 1, close - open - 1);
}

std::string FieldTypeName(const FieldInfo& f, FieldKind kind) {
    switch (kind) {
    case FieldKind::Bool:
        return "boolean";
    case FieldKind::Int:
        // The same test as in PushScalar of Dispatch.cpp, so the reference says Int64 exactly
        // where a read goes through that Marshal type. Change both together.
        return f.intSize == 8 && f.isSigned && !f.isEnum ? "Int64" : "number";
    case FieldKind::Float:
        return "number";
    case FieldKind::String:
        return "string";
    case FieldKind::Object:
        return f.ObjectType() ? f.ObjectType()->name + "?" : "Object?";
    case FieldKind::List:
        return FieldTypeName(f, f.elementKind) + "[]";
    default:
        return FieldKindName(kind);
    }
}

std::string PropertyLine(const PropertyInfo& p, bool isStatic) {
    // The type is the getter's result; a write-only property has no getter, so its type is read
    // from the setter's parameters.
    std::string type =
        p.getter ? ResultOf(p.getter.signature(!isStatic)) : ParamsOf(p.setter.signature(!isStatic));
    std::string access = p.getter && p.setter ? "{ get; set; }" : (p.getter ? "{ get; }" : "{ set; }");
    return std::string(isStatic ? "static property " : "property ") + p.name + ": " + type + " " + access;
}

std::string EnumLine(const EnumInfo& e) {
    std::string line = "enum " + e.name + " {";
    // The first value follows a space and later ones a comma, giving "enum Mode { A = 0, B = 1 }".
    for (size_t i = 0; i < e.values.size(); ++i)
        line += (i ? ", " : " ") + e.values[i].first + " = " + std::to_string(e.values[i].second);
    return line + " }";
}

std::string Number(double v) {
    std::ostringstream out;
    // Nine significant digits in the default format: 0.5 stays "0.5", and 3.14159265358979 becomes
    // "3.14159265".
    out.precision(9);
    out << v;
    return out.str();
}

// A class may be declared by several bindings (the engine's, then the app's extensions): the first
// declaration gives the header and the reflected fields, every declaration adds its members.
void DumpClass(std::ostringstream& out, const std::vector<const ClassInfo*>& declarations,
               const std::unordered_map<const TypeInfo*, const ClassInfo*>& byType) {
    const std::string in = "    ";
    // The group is never empty, because DumpApi creates it by adding a declaration.
    const ClassInfo& cls = *declarations.front();
    if (cls.kind == ClassKind::Enum) {
        out << "  " << EnumLine(cls.enums.at(0)) << "\n";
        return;
    }
    const ClassInfo* base = nullptr;
    const TypeInfo* stop = nullptr;
    // Finds the nearest ancestor that is bound and skips unbound ones. With C derived from B and B
    // from A, where only A is bound, C is shown with base A and stop is A.
    if (cls.type)
        for (const TypeInfo* t = cls.type->base; t && !base; t = t->base)
            if (auto it = byType.find(t); it != byType.end()) {
                base = it->second;
                stop = t;
            }
    out << "  "
        << (cls.kind == ClassKind::Value    ? "value "
            : cls.kind == ClassKind::Static ? "static class "
                                            : "class ")
        << cls.name;
    if (base)
        out << " : " << base->FullName();
    out << "\n";
    if (cls.type) {
        std::vector<const TypeInfo*> chain;
        // Collects the class and its unbound ancestors up to the bound base, whose fields are
        // listed in its own entry. In the example above the chain is C, B. With no bound base,
        // stop is null and the walk runs to the root.
        for (const TypeInfo* t = cls.type; t && t != stop; t = t->base)
            chain.push_back(t);
        // Walks the chain backwards, so inherited fields come before the class's own: B, then C.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            for (const FieldInfo& f : (*it)->fields)
                out << in << "property " << f.name << ": " << FieldTypeName(f, f.kind)
                    << " { get; set; } (reflected)\n";
    }
    for (const ClassInfo* decl : declarations) {
        for (const Overload& o : decl->constructor.overloads)
            out << in << "constructor New" << o.signature(false) << "\n";
        for (const ConstantInfo& c : decl->constants)
            out << in << "const " << c.name << " = " << Number(c.value) << "\n";
        for (const EnumInfo& e : decl->enums)
            out << in << EnumLine(e) << "\n";
        for (const PropertyInfo& p : decl->staticProperties)
            out << in << PropertyLine(p, true) << "\n";
        for (const MethodInfo& m : decl->statics)
            for (const Overload& o : m.overloads)
                out << in << "static method " << m.name << o.signature(false) << "\n";
        for (const PropertyInfo& p : decl->properties)
            out << in << PropertyLine(p, false) << "\n";
        for (const MethodInfo& m : decl->methods)
            for (const Overload& o : m.overloads)
                out << in << "method " << m.name << o.signature(true) << "\n";
        for (const MethodInfo& m : decl->operators)
            for (const Overload& o : m.overloads)
                out << in << "operator " << m.name << o.signature(false) << "\n";
        for (const EventInfo& e : decl->events)
            out << in << (e.isStatic ? "static event " : "event ") << e.name << e.signature() << "\n";
    }
}

} // namespace

std::string DumpApi(const std::vector<std::shared_ptr<const Bindings>>& bindings) {
    std::unordered_map<const TypeInfo*, const ClassInfo*> byType;
    std::map<std::string, std::map<std::string, std::vector<const ClassInfo*>>> namespaces;
    for (auto& b : bindings)
        for (auto& c : b->Classes()) {
            // The first declaration of a type wins, so a later extension does not change which
            // class is named as a base.
            if (c->type && !byType.count(c->type))
                byType[c->type] = c.get();
            // Plain pointers are enough here, as the caller's shared pointers keep the classes
            // alive during the call.
            namespaces[c->ns][c->name].push_back(c.get());
        }
    std::ostringstream out;
    out << "-- Script API: every bound namespace, class and member with its signature.\n";
    out << "-- Types: '?' marks a value that may be nil; 'number' covers integers and floats.\n";
    out << "-- Events: obj.Event:AddListener(fn), :RemoveListener(fn), :RemoveAllListeners().\n";
    out << "-- Globals: IsNull(value) -> boolean (nil or a destroyed object); destroyed objects read as "
           "nil.\n";
    for (auto& [ns, classes] : namespaces) {
        // Classes bound without a namespace are listed under _G, Lua's name for the globals table.
        out << "\nnamespace " << (ns.empty() ? "_G" : ns) << "\n";
        for (auto& [name, declarations] : classes)
            DumpClass(out, declarations, byType);
    }
    return out.str();
}

std::string DumpApi(const Bindings& bindings) {
    // Lets a borrowed reference pass as a shared pointer: the deleter does nothing, so the
    // caller's object survives when the temporary vector is destroyed.
    struct NoDelete {
        void operator()(const Bindings*) const {}
    };
    return DumpApi(
        std::vector<std::shared_ptr<const Bindings>>{std::shared_ptr<const Bindings>(&bindings, NoDelete{})});
}

} // namespace engine::script
