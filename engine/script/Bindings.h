// The declarations of script-visible classes: per class its namespace and name, methods with their
// overloads, properties, static members, constants, nested enums, operators and events. Binding files
// fill a Bindings with the builder of ClassBuilder.h; LuaState::Install turns it into Lua tables.
// Built once on the main thread, immutable once installed (states keep it alive and point into it).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct lua_State;

namespace engine {
class Object;
struct TypeInfo;
} // namespace engine

namespace engine::script {

class LuaRef;
template <class C> class ClassBuilder;
struct ClassInfo;

// One C++ callable as Lua sees it: a call that runs it when the Lua arguments on the stack fit,
// and its signature for errors and the API dump. The callable itself is stored by value.
struct Overload {
    // Calls when the arguments fit (returning the number of results), else returns -1 having
    // changed nothing.
    int (*call)(lua_State* L, const Overload& self) = nullptr;
    // "(Transform?, boolean) -> Vector3"; skipSelf leaves out the first parameter (methods).
    std::string (*signature)(bool skipSelf) = nullptr;
    // Instance getters (one parameter: the object or value): checks self at 1, calls and pushes in
    // one look at the userdata, ignoring anything above self; -1 when self does not fit. Null where
    // call serves.
    int (*read)(lua_State* L, const Overload& self) = nullptr;
    alignas(alignof(void*)) unsigned char callable[2 * sizeof(void*)] = {};

    explicit operator bool() const { return call != nullptr; }
};

struct MethodInfo {
    std::string name; // operators use the metamethod name ("__add"), constructors "New"
    const ClassInfo* owner = nullptr;
    std::vector<Overload> overloads; // tried in declaration order; the first that fits is called
};

struct PropertyInfo {
    std::string name;
    const ClassInfo* owner = nullptr; // the class declaring it
    Overload getter;                  // self at 1 (instance) or no argument (static)
    Overload setter;                  // self at 1 and the value at 2, or the value at 1
};

struct ConstantInfo {
    std::string name;
    double value = 0;
};

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int64_t>> values;
};

// An engine::Event<Args...> that scripts add listeners to and remove them from.
struct EventInfo {
    std::string name;
    bool isStatic = false;
    const TypeInfo* ownerType = nullptr; // instance events: the class carrying the event
    // The Event object of owner (owner is null for static events).
    void* (*resolve)(const EventInfo& self, Object* owner) = nullptr;
    int (*add)(void* event, const LuaRef& listener) = nullptr; // returns the listener id
    void (*remove)(void* event, int id) = nullptr;
    void (*clear)(void* event) = nullptr; // removes every listener, C++ ones included
    std::string (*signature)() = nullptr; // the listener's arguments
    alignas(alignof(void*)) unsigned char accessor[2 * sizeof(void*)] = {};
};

enum class ClassKind {
    Object, // engine objects, pushed as checked handles
    Value,  // plain values (vectors, colours), pushed as copies
    Static, // only static members (Time, Mathf)
    Enum,   // a table of named numbers
};

struct ClassInfo {
    std::string ns;   // dotted namespace ("Engine", "Engine.UI"); empty for globals
    std::string name; // "Transform"; nested classes use the outer class as namespace
    ClassKind kind = ClassKind::Static;
    const TypeInfo* type = nullptr; // Object classes (their reflected fields become properties)
    const void* valueKey = nullptr; // Value classes: the key of their boxes

    std::vector<MethodInfo> methods;   // instance methods
    std::vector<MethodInfo> statics;   // static methods
    std::vector<MethodInfo> operators; // metamethods of instances
    MethodInfo constructor;            // Class(...) and Class.New(...)
    std::vector<PropertyInfo> properties;
    std::vector<PropertyInfo> staticProperties;
    std::vector<ConstantInfo> constants;
    std::vector<EnumInfo> enums; // nested enums; an Enum class keeps its values in enums[0]
    std::vector<EventInfo> events;

    std::string FullName() const { return ns.empty() ? name : ns + "." + name; }
};

class Bindings {
public:
    Bindings() = default;
    Bindings(const Bindings&) = delete;
    Bindings& operator=(const Bindings&) = delete;

    // An engine object class (named after its TypeInfo unless a name is given); its base is the
    // nearest bound class among its TypeInfo bases.
    template <class C> ClassBuilder<C> Class(std::string ns, std::string name = {});
    // A value type: trivially copyable, pushed as a copy in a userdata.
    template <class V> ClassBuilder<V> Value(std::string ns, std::string name);
    // A table of static members only.
    ClassBuilder<void> Static(std::string ns, std::string name);
    // A top-level enum.
    template <class E>
    void Enum(std::string ns, std::string name, std::initializer_list<std::pair<const char*, E>> values);

    const std::vector<std::unique_ptr<ClassInfo>>& Classes() const { return m_classes; }

private:
    ClassInfo& Add(std::string ns, std::string name, ClassKind kind);
    std::vector<std::unique_ptr<ClassInfo>> m_classes;
};

// The API reference of the bindings: every namespace, class, member and signature, as text.
std::string DumpApi(const Bindings& bindings);
std::string DumpApi(const std::vector<std::shared_ptr<const Bindings>>& bindings);

} // namespace engine::script
