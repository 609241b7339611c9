// Runtime type information and field reflection for engine objects. One declaration per class
// (SHELL_OBJECT in the class, SHELL_DEFINE_TYPE in its .cpp) serves prefab and scene loading, the
// component registry by name, and the script bindings. Built once, read-only afterwards; main thread.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Object;
class Component;
class HandleBase;
template <class T> class Handle;
struct TypeInfo;

enum class FieldKind {
    Bool,
    Int,   // any integer type, and enums
    Float, // float and double
    String,
    Vector2,
    Vector3,
    Vector4,
    Color,
    Rect,
    Quaternion,
    Object, // a Handle<T>: reference to another engine object
    List,   // std::vector of one of the kinds above
};

const char* FieldKindName(FieldKind kind);

// Erased access to one field of an object. `address` gives the member inside a given object; the
// member's C++ type is fixed by kind (bool, int64 or a narrower integer of intSize bytes, float or
// double by floatSize, std::string, the math types, HandleBase for Object), so readers can cast.
struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Int;
    FieldKind elementKind = FieldKind::Int; // for List
    int intSize = 4;                        // bytes of an Int field (1, 2, 4 or 8)
    bool isSigned = true;
    bool isEnum = false;
    int floatSize = 4; // 4 float, 8 double
    // For Object fields (and lists of them): the handle's type, resolved on first use so that a class
    // may hold handles to its own type.
    const TypeInfo& (*objectTypeOf)() = nullptr;
    const TypeInfo* ObjectType() const { return objectTypeOf ? &objectTypeOf() : nullptr; }
    std::function<void*(Object&)> address; // the member inside the object
    std::function<void(Object&)> changed;  // optional: called after a loader or script assigned it
    std::function<void(Object& dst, const Object& src)> copy; // member-wise copy between objects
    // Lists only: element count, resize, and the address of element i (of elementKind).
    std::function<size_t(Object&)> listSize;
    std::function<void(Object&, size_t)> listResize;
    std::function<void*(Object&, size_t)> listElement;

    void* Address(Object& o) const { return address(o); }
};

struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    std::vector<FieldInfo> fields; // own fields; use ForEachField for inherited ones too
    // Non-null for concrete components that can be added by name.
    Component* (*createComponent)() = nullptr;

    bool IsA(const TypeInfo& other) const {
        for (const TypeInfo* t = this; t; t = t->base)
            if (t == &other)
                return true;
        return false;
    }
    const FieldInfo* FindField(std::string_view fieldName) const;
    template <class F> void ForEachField(F&& f) const {
        if (base)
            base->ForEachField(f);
        for (const FieldInfo& field : fields)
            f(field);
    }
};

// Every declared type by name (filled as types are first built: each module's Register…Types()
// builds its own, and the composition root calls them all at start-up).
class TypeRegistry {
public:
    static const TypeInfo* Find(std::string_view name);
    static void Add(const TypeInfo& type);
    static std::vector<const TypeInfo*> All();
};

namespace detail {

template <class M> struct FieldTraits;

template <class M>
requires std::is_integral_v<M> &&(!std::is_same_v<M, bool>)struct FieldTraits<M> {
    static void Describe(FieldInfo& f) {
        f.kind = FieldKind::Int;
        f.intSize = sizeof(M);
        f.isSigned = std::is_signed_v<M>;
    }
};
template <class M>
requires std::is_enum_v<M>
struct FieldTraits<M> {
    static void Describe(FieldInfo& f) {
        f.kind = FieldKind::Int;
        f.intSize = sizeof(M);
        f.isSigned = std::is_signed_v<std::underlying_type_t<M>>;
        f.isEnum = true;
    }
};
template <> struct FieldTraits<bool> {
    static void Describe(FieldInfo& f) { f.kind = FieldKind::Bool; }
};
template <> struct FieldTraits<float> {
    static void Describe(FieldInfo& f) { f.kind = FieldKind::Float, f.floatSize = 4; }
};
template <> struct FieldTraits<double> {
    static void Describe(FieldInfo& f) { f.kind = FieldKind::Float, f.floatSize = 8; }
};
template <> struct FieldTraits<std::string> {
    static void Describe(FieldInfo& f) { f.kind = FieldKind::String; }
};
#define SHELL_VALUE_FIELD(T)                                                                                 \
    template <> struct FieldTraits<T> {                                                                      \
        static void Describe(FieldInfo& f) { f.kind = FieldKind::T; }                                        \
    };
SHELL_VALUE_FIELD(Vector2)
SHELL_VALUE_FIELD(Vector3)
SHELL_VALUE_FIELD(Vector4)
SHELL_VALUE_FIELD(Color)
SHELL_VALUE_FIELD(Rect)
SHELL_VALUE_FIELD(Quaternion)
#undef SHELL_VALUE_FIELD
template <class T> struct FieldTraits<Handle<T>> {
    static void Describe(FieldInfo& f) {
        f.kind = FieldKind::Object;
        f.objectTypeOf = &T::StaticType;
    }
};
template <class E> struct FieldTraits<std::vector<E>> {
    static void Describe(FieldInfo& f) {
        FieldInfo element;
        FieldTraits<E>::Describe(element);
        f.kind = FieldKind::List;
        f.elementKind = element.kind;
        f.intSize = element.intSize;
        f.isSigned = element.isSigned;
        f.isEnum = element.isEnum;
        f.floatSize = element.floatSize;
        f.objectTypeOf = element.objectTypeOf;
    }
};

template <class T> struct IsVector : std::false_type {};
template <class E> struct IsVector<std::vector<E>> : std::true_type {};

template <class T> Component* CreateComponentOf() {
    if constexpr (std::is_base_of_v<Component, T> && std::is_default_constructible_v<T> &&
                  !std::is_abstract_v<T>)
        return new T();
    else
        return nullptr;
}

} // namespace detail

// Collects the declaration of one class inside SHELL_DEFINE_TYPE.
template <class C> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : m_info(info) {}

    template <class M>
    TypeBuilder& Field(std::string name, M C::*member, std::function<void(C&)> changed = {}) {
        FieldInfo f;
        f.name = std::move(name);
        detail::FieldTraits<std::remove_cv_t<M>>::Describe(f);
        f.address = [member](Object& o) -> void* { return &(static_cast<C&>(o).*member); };
        f.copy = [member](Object& dst, const Object& src) {
            static_cast<C&>(dst).*member = static_cast<const C&>(src).*member;
        };
        if constexpr (detail::IsVector<std::remove_cv_t<M>>::value) {
            f.listSize = [member](Object& o) { return (static_cast<C&>(o).*member).size(); };
            f.listResize = [member](Object& o, size_t n) { (static_cast<C&>(o).*member).resize(n); };
            f.listElement = [member](Object& o, size_t i) -> void* {
                return &(static_cast<C&>(o).*member)[i];
            };
        }
        if (changed)
            f.changed = [changed](Object& o) { changed(static_cast<C&>(o)); };
        m_info.fields.push_back(std::move(f));
        return *this;
    }

    static const TypeInfo& Build(const char* name, const TypeInfo* base, void (*describe)(TypeBuilder&)) {
        auto* info = new TypeInfo; // types live for the whole process
        info->name = name;
        info->base = base;
        if constexpr (std::is_base_of_v<Component, C>)
            info->createComponent = &detail::CreateComponentOf<C>;
        TypeBuilder builder(*info);
        describe(builder);
        TypeRegistry::Add(*info);
        return *info;
    }

private:
    TypeInfo& m_info;
};

// Registers T (and its bases) by name; repeated calls do nothing. Each module lists its types in
// one Register…Types() function that the composition root calls.
template <class T> void RegisterType() {
    (void)T::StaticType();
}

} // namespace engine

// In the class body: declares the type information of Class, derived from Base.
#define SHELL_OBJECT(Class, Base)                                                                            \
public:                                                                                                      \
    using Super = Base;                                                                                      \
    static const ::engine::TypeInfo& StaticType();                                                           \
    const ::engine::TypeInfo& Type() const override {                                                        \
        return StaticType();                                                                                 \
    }                                                                                                        \
                                                                                                             \
private:

// In the class's .cpp, followed by a block that declares fields on `type`:
//   SHELL_DEFINE_TYPE(Mover) { type.Field("speed", &Mover::speed); }
// The type joins the registry by name the first time StaticType() runs: through RegisterType<T>()
// in its module's Register…Types(), or through any use of the type.
#define SHELL_DEFINE_TYPE(Class) SHELL_DEFINE_TYPE_NAMED(Class, #Class)
#define SHELL_DEFINE_TYPE_NAMED(Class, Name)                                                                 \
    static void ShellDescribe_##Class(::engine::TypeBuilder<Class>& type);                                   \
    const ::engine::TypeInfo& Class::StaticType() {                                                          \
        static const ::engine::TypeInfo& info =                                                              \
            ::engine::TypeBuilder<Class>::Build(Name, &Class::Super::StaticType(), &ShellDescribe_##Class);  \
        return info;                                                                                         \
    }                                                                                                        \
    static void ShellDescribe_##Class([[maybe_unused]] ::engine::TypeBuilder<Class>& type)
