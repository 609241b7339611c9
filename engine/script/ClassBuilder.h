// The declaration builder of binding files: one chain per class names its methods (with overloads),
// properties, static members, constants, nested enums, operators and events, each given as a member
// function, a function or a captureless lambda. The templates here only adapt a C++ signature to the
// Lua stack (one small adapter per distinct signature); dispatch, errors and tables live in the
// script layer's .cpp files. Used while building Bindings, on the main thread.
//
//   bindings.Class<Transform>("Engine")
//       .Property("localPosition", &Transform::LocalPosition, &Transform::SetLocalPosition)
//       .Method("SetParent", [](Transform& t, Transform* p) { t.SetParent(p); },
//                            [](Transform& t, Transform* p, bool stays) { t.SetParent(p, stays); });
#pragma once

#include "engine/core/Event.h"
#include "engine/script/Bindings.h"
#include "engine/script/Marshal.h"
#include "engine/script/StackCheck.h"

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace engine::script {

// Turns C++ functions, member functions, data members and event accessors into the untyped records
// of a ClassInfo. MakeOverload deduces a callable's parameters through Callable, copies the
// pointer into the Overload and points its functions at an Adapter that knows the type again. At
// call time the adapter checks the argument count, probes the arguments in order, and only then
// converts them and invokes the callable; -1 tells the caller that this overload does not fit.
// ClassBuilder files the results in the lists of one ClassInfo, which the Bindings templates at
// the end create.
enum class Op { Add, Sub, Mul, Div, Mod, Unm, Eq, Lt, Le, Concat };

namespace detail {

// An empty tag that carries a parameter list, so that partial specializations can get the pack
// A... back.
template <class... T> struct TypeList {};

// Left undefined: a callable that matches no specialization below fails to compile.
template <class F> struct Callable;
template <class R, class... A> struct Callable<R (*)(A...)> {
    using Result = R;
    using Params = TypeList<A...>;
};
// noexcept is part of a function's type, so these forms need specializations of their own; they
// inherit the result and parameters of the plain form.
template <class R, class... A> struct Callable<R (*)(A...) noexcept> : Callable<R (*)(A...)> {};
// The object becomes the first parameter, so a member function of C and a lambda taking C& with
// the same remaining parameters share one Adapter.
template <class R, class C, class... A> struct Callable<R (C::*)(A...)> {
    using Result = R;
    using Params = TypeList<C&, A...>;
};
template <class R, class C, class... A>
struct Callable<R (C::*)(A...) noexcept> : Callable<R (C::*)(A...)> {};
template <class R, class C, class... A> struct Callable<R (C::*)(A...) const> {
    using Result = R;
    using Params = TypeList<const C&, A...>;
};
template <class R, class C, class... A>
struct Callable<R (C::*)(A...) const noexcept> : Callable<R (C::*)(A...) const> {};

// Function pointers and member function pointers as they are; captureless lambdas as pointers.
template <class F> auto ToCallable(F f) {
    // Unary plus turns a captureless lambda into a function pointer. A lambda with captures has no
    // such conversion and fails to compile here, which matters because an Overload stores only the
    // bytes of a pointer.
    if constexpr (std::is_member_function_pointer_v<F> || std::is_pointer_v<F>)
        return f;
    else
        return +f;
}

// Whether the last parameter is a LuaRest, which lifts the limit on the argument count in
// CallWith. The empty pack is handled apart because it has no last element to ask for.
template <class... A> constexpr bool EndsWithRest() {
    if constexpr (sizeof...(A) == 0)
        return false;
    else
        return std::is_same_v<std::remove_cvref_t<std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>>,
                              LuaRest>;
}

// One parameter as a call sees it: Probe looks at the Lua value once and keeps what Take needs;
// Take converts it once every parameter has passed Probe (so a destroyed object raises only for an
// overload whose arguments all fit). Object and value parameters keep their userdata.
template <class A> struct ArgSlot {
    // The general slot keeps nothing between the two steps: Take reads the stack again at the same
    // index.
    bool Probe(lua_State* L, int i) { return Marshal<A>::Test(L, i); }
    decltype(auto) Take(lua_State* L, int i) { return Marshal<A>::To(L, i); }
};
template <class A>
requires std::is_reference_v<A> && ObjectType<std::remove_cvref_t<A>>
struct ArgSlot<A> {
    using T = std::remove_cvref_t<A>;
    // Points into the userdata, which its stack slot keeps from being collected while the call
    // uses it.
    ObjectBox* box = nullptr;
    bool Probe(lua_State* L, int i) { return (box = ObjectBoxAt(L, i, T::StaticType())) != nullptr; }
    T& Take(lua_State*, int) {
        Object* object = box->handle.GetObject();
        if (!object)
            ThrowDestroyed(*box);
        // The cast relies on Probe having matched the box against T's type.
        return *static_cast<T*>(object);
    }
};
template <class A>
requires std::is_pointer_v<A> && ObjectType<std::remove_cv_t<std::remove_pointer_t<A>>>
struct ArgSlot<A> {
    using T = std::remove_pointer_t<A>;
    ObjectBox* box = nullptr;
    bool Probe(lua_State* L, int i) {
        int t = lua_type(L, i);
        // A missing argument counts as nil: a function taking (T&, P*) also fits a call with the
        // object alone and then gets a null pointer.
        if (t == LUA_TNIL || t == LUA_TNONE)
            return true;
        box = ObjectBoxAt(L, i, std::remove_cv_t<T>::StaticType());
        return box != nullptr;
    }
    // Unlike a reference parameter, a pointer to a destroyed object does not raise: the function
    // gets null, just as for nil.
    T* Take(lua_State*, int) { return box ? static_cast<T*>(box->handle.GetObject()) : nullptr; }
};
template <class A>
requires BoxedValue<std::remove_cvref_t<A>>
struct ArgSlot<A> {
    using V = std::remove_cvref_t<A>;
    V* value = nullptr;
    bool Probe(lua_State* L, int i) { return (value = ValueAt<V>(L, i)) != nullptr; }
    // A non-const reference changes the value in place; other parameters get a copy.
    decltype(auto) Take(lua_State*, int) {
        // decltype(auto) makes this branch return a reference into the userdata, so the function's
        // changes are seen by the script. The other branch returns a new V, which lives until the
        // call has finished.
        if constexpr (std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>)
            return (*value);
        else
            return V(*value);
    }
};

std::string JoinSignature(std::initializer_list<std::string> params, bool skipFirst,
                          const std::string& result);

template <class R> std::string ResultName() {
    if constexpr (std::is_void_v<R>)
        return {};
    else
        return Marshal<R>::Name();
}

// The object or value at 1 that a getter reads, fetched in one look (null when it does not fit; a
// destroyed object raises). Defined for engine objects and value types.
template <class S> struct SelfAt;
// The primary template stays undefined, which is what lets SelfReference below answer false for
// types that are neither objects nor values.
template <class C>
requires ObjectType<C>
struct SelfAt<C> {
    static C* Fetch(lua_State* L) {
        ObjectBox* box = ObjectBoxAt(L, 1, C::StaticType());
        if (!box)
            return nullptr;
        Object* object = box->handle.GetObject();
        if (!object)
            ThrowDestroyed(*box);
        return static_cast<C*>(object);
    }
};
template <class V>
requires BoxedValue<V>
struct SelfAt<V> {
    // A value has no lifetime to check, so the only failure is a box that does not fit, reported
    // as null.
    static V* Fetch(lua_State* L) { return ValueAt<V>(L, 1); }
};
template <class A>
concept SelfReference = std::is_lvalue_reference_v<A> && requires(lua_State* L) {
    // Only asks whether this expression compiles; nothing is called.
    SelfAt<std::remove_cvref_t<A>>::Fetch(L);
};

template <class R, class Params> struct Adapter;
// Depends on the signature alone. Which function to run comes from the bytes in the Overload, so
// all functions of one signature share this code.
template <class R, class... A> struct Adapter<R, TypeList<A...>> {
    static std::string Signature(bool skipFirst) {
        return JoinSignature({Marshal<A>::Name()...}, skipFirst, ResultName<R>());
    }
    template <class Fn> static int Call(lua_State* L, const Overload& o) {
        return CallWith<Fn>(L, o, std::index_sequence_for<A...>{});
    }
    // Overload::read, for a getter whose one parameter is a reference to an object or value.
    template <class Fn> static int Read(lua_State* L, const Overload& o) {
        using S = std::remove_cvref_t<std::tuple_element_t<0, std::tuple<A...>>>;
        // No argument count is checked here, unlike in Call: whatever lies above self is ignored.
        S* self = SelfAt<S>::Fetch(L);
        if (!self)
            return -1;
        Fn fn;
        // Fn must be exactly the type whose bytes were stored; MakeOverload ensures this by
        // choosing the adapter and copying the pointer in one place.
        std::memcpy(&fn, o.callable, sizeof fn);
        Marshal<R>::Push(L, std::invoke(fn, *self));
        return 1;
    }
    template <class Fn, size_t... I>
    static int CallWith(lua_State* L, const Overload& o, std::index_sequence<I...>) {
        // Too many arguments rule an overload out, which is what separates SetParent(t, p) from
        // SetParent(t, p, stays): with three values on the stack the two-parameter form returns -1
        // and the next is tried. Too few are left to the probes, since some parameters accept a
        // missing argument.
        if (!EndsWithRest<A...>() && lua_gettop(L) > static_cast<int>(sizeof...(A)))
            return -1;
        [[maybe_unused]] std::tuple<ArgSlot<A>...> args;
        if (!(std::get<I>(args).Probe(L, static_cast<int>(I) + 1) && ...))
            return -1;
        Fn fn;
        std::memcpy(&fn, o.callable, sizeof fn);
        SHELL_LUA_STACK(L, std::is_void_v<R> ? 0 : 1);
        if constexpr (std::is_void_v<R>) {
            // C++ does not fix the order in which the Take calls run, so a conversion must not
            // depend on another one having happened.
            std::invoke(fn, std::get<I>(args).Take(L, static_cast<int>(I) + 1)...);
            return 0;
        } else {
            // decltype(auto) keeps a returned reference as a reference, so the result is not
            // copied before Push sees it.
            decltype(auto) result = std::invoke(fn, std::get<I>(args).Take(L, static_cast<int>(I) + 1)...);
            Marshal<R>::Push(L, result);
            return 1;
        }
    }
};

// The primary covers signatures with no parameter or several. With one parameter, a non-void
// function of const C& is readable; one that takes C by value is not and is served by call alone.
template <class R, class Params> constexpr bool kReadable = false;
template <class R, class A> constexpr bool kReadable<R, TypeList<A>> = !std::is_void_v<R> && SelfReference<A>;

template <class F> Overload MakeOverload(F f) {
    auto fn = ToCallable(f);
    using Fn = decltype(fn);
    using Traits = Callable<Fn>;
    using A = Adapter<typename Traits::Result, typename Traits::Params>;
    // A pointer to member function can be larger than a plain pointer, hence the room for two in
    // Overload::callable.
    static_assert(sizeof(Fn) <= sizeof(Overload::callable));
    Overload o;
    std::memcpy(o.callable, &fn, sizeof fn);
    o.call = &A::template Call<Fn>;
    o.signature = &A::Signature;
    // Has to be if constexpr: Read would not compile for a signature without a fitting self
    // parameter.
    if constexpr (kReadable<typename Traits::Result, typename Traits::Params>)
        o.read = &A::template Read<Fn>;
    return o;
}

// Data members read and written in place (of value types and of objects).
template <class C, class M> struct FieldAdapter {
    // Restores the member pointer that Make stored; Overload itself does not know its type.
    static M C::*Member(const Overload& o) {
        M C::*member;
        std::memcpy(&member, o.callable, sizeof member);
        return member;
    }
    static int Read(lua_State* L, const Overload& o) {
        C* self = SelfAt<C>::Fetch(L);
        if (!self)
            return -1;
        Marshal<M>::Push(L, self->*Member(o));
        return 1;
    }
    // Called as an ordinary overload, a getter takes self alone, so anything more is a misfit;
    // Read does the rest.
    static int Get(lua_State* L, const Overload& o) { return lua_gettop(L) > 1 ? -1 : Read(L, o); }
    static int Set(lua_State* L, const Overload& o) {
        ArgSlot<C&> self;
        ArgSlot<M> value;
        // Both arguments are probed before either is converted, so a destroyed object raises only
        // when the value would have fitted.
        if (lua_gettop(L) > 2 || !self.Probe(L, 1) || !value.Probe(L, 2))
            return -1;
        SHELL_LUA_STACK(L, 0);
        // The right side is evaluated before the left, so the value is converted first and the
        // field stays untouched if either conversion raises.
        self.Take(L, 1).*Member(o) = value.Take(L, 2);
        return 0;
    }
    static Overload Make(M C::*member, bool setter) {
        Overload o;
        static_assert(sizeof member <= sizeof o.callable);
        std::memcpy(o.callable, &member, sizeof member);
        if (setter) {
            // No function of this shape exists; the Adapter is borrowed for its text, so a field
            // prints like a setter taking (C&, M) or a getter taking const C& and returning M.
            o.signature = &Adapter<void, TypeList<C&, M>>::Signature;
            o.call = &Set;
        } else {
            o.signature = &Adapter<M, TypeList<const C&>>::Signature;
            o.call = &Get;
            o.read = &Read;
        }
        return o;
    }
};

template <class E> struct EventAdapter;
template <class... Args> struct EventAdapter<Event<Args...>> {
    using Ev = Event<Args...>;
    static int Add(void* event, const LuaRef& listener) {
        // The listener is captured by value, because the reference passed in need not outlive this
        // call. The id returned is the one Remove expects.
        return static_cast<Ev*>(event)->Add([listener](Args... args) { listener.Call<void>(args...); });
    }
    static void Remove(void* event, int id) { static_cast<Ev*>(event)->Remove(id); }
    static void Clear(void* event) { static_cast<Ev*>(event)->Clear(); }
    static std::string Signature() { return JoinSignature({Marshal<Args>::Name()...}, false, {}); }
};

// Events whose listeners return a value: the Lua listener's result is converted back.
template <class R, class... Args> struct EventAdapter<Event<R(Args...)>> {
    using Ev = Event<R(Args...)>;
    static int Add(void* event, const LuaRef& listener) {
        // Event<R(Args...)> also matches the general specialization with a function type as its
        // single argument; this one is chosen because it is more specialized.
        return static_cast<Ev*>(event)->Add([listener](Args... args) { return listener.Call<R>(args...); });
    }
    static void Remove(void* event, int id) { static_cast<Ev*>(event)->Remove(id); }
    static void Clear(void* event) { static_cast<Ev*>(event)->Clear(); }
    static std::string Signature() {
        return JoinSignature({Marshal<Args>::Name()...}, false, Marshal<R>::Name());
    }
};

// Gives the address of the event inside its owner, so the accessor must return a reference. For
// static events C is void and owner is not used. For instance events the caller must pass a
// non-null owner of type C, since the cast checks nothing.
template <class C, class Acc> void* ResolveEvent(const EventInfo& info, Object* owner) {
    Acc accessor;
    std::memcpy(&accessor, info.accessor, sizeof accessor);
    if constexpr (std::is_void_v<C>)
        return &std::invoke(accessor);
    else
        return &std::invoke(accessor, *static_cast<C*>(owner));
}

// The event type is read off the accessor's result. The same type picks add, remove and clear,
// which cast the void* from resolve back to it, so these functions belong together and must not be
// mixed between events.
template <class C, class F> EventInfo MakeEvent(std::string name, F f) {
    auto accessor = ToCallable(f);
    using Acc = decltype(accessor);
    using Ev = std::remove_reference_t<typename Callable<Acc>::Result>;
    using Ops = EventAdapter<Ev>;
    EventInfo e;
    e.name = std::move(name);
    e.isStatic = std::is_void_v<C>;
    if constexpr (!std::is_void_v<C>)
        e.ownerType = &C::StaticType();
    static_assert(sizeof accessor <= sizeof e.accessor);
    std::memcpy(e.accessor, &accessor, sizeof accessor);
    e.resolve = &ResolveEvent<C, Acc>;
    e.add = &Ops::Add;
    e.remove = &Ops::Remove;
    e.clear = &Ops::Clear;
    e.signature = &Ops::Signature;
    return e;
}

MethodInfo& FindOrAddMethod(ClassInfo& info, std::vector<MethodInfo>& list, std::string name);
PropertyInfo& FindOrAddProperty(ClassInfo& info, std::vector<PropertyInfo>& list, std::string name);
const char* OperatorName(Op op);

} // namespace detail

// Refers to a ClassInfo owned by a Bindings and must not be used after it is gone. Methods and
// operators declared again under one name gain overloads, while a property declared again has its
// accessors replaced.
template <class C> class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : m_info(info) {}

    // Instance methods: the first parameter is the object (implied for member functions).
    template <class... F> ClassBuilder& Method(std::string name, F... fns) {
        Add(detail::FindOrAddMethod(m_info, m_info.methods, std::move(name)), fns...);
        return *this;
    }
    template <class... F> ClassBuilder& StaticMethod(std::string name, F... fns) {
        Add(detail::FindOrAddMethod(m_info, m_info.statics, std::move(name)), fns...);
        return *this;
    }
    // Class(...) and Class.New(...).
    template <class... F> ClassBuilder& Constructor(F... fns) {
        // A class has one constructor record, so further Constructor calls add overloads to it.
        m_info.constructor.name = "New";
        m_info.constructor.owner = &m_info;
        Add(m_info.constructor, fns...);
        return *this;
    }
    template <class... F> ClassBuilder& Operator(Op op, F... fns) {
        Add(detail::FindOrAddMethod(m_info, m_info.operators, detail::OperatorName(op)), fns...);
        return *this;
    }
    // tostring(value): a function of the instance returning std::string.
    template <class F> ClassBuilder& ToString(F fn) {
        Add(detail::FindOrAddMethod(m_info, m_info.operators, "__tostring"), fn);
        return *this;
    }

    template <class G> ClassBuilder& Property(std::string name, G getter) {
        // Leaves the setter alone. With none declared it stays empty and tests false; one given
        // earlier through WriteOnlyProperty under this name is kept.
        detail::FindOrAddProperty(m_info, m_info.properties, std::move(name)).getter =
            detail::MakeOverload(getter);
        return *this;
    }
    template <class G, class S> ClassBuilder& Property(std::string name, G getter, S setter) {
        PropertyInfo& p = detail::FindOrAddProperty(m_info, m_info.properties, std::move(name));
        p.getter = detail::MakeOverload(getter);
        p.setter = detail::MakeOverload(setter);
        return *this;
    }
    // Assign-only (callback slots).
    template <class S> ClassBuilder& WriteOnlyProperty(std::string name, S setter) {
        detail::FindOrAddProperty(m_info, m_info.properties, std::move(name)).setter =
            detail::MakeOverload(setter);
        return *this;
    }
    // A data member read and written in place (value types and objects).
    template <class M, class K> ClassBuilder& Field(std::string name, M K::*member) {
        // A pointer to an inherited field has the base class as K, even when written through the
        // derived class, and is rejected here.
        static_assert(std::is_same_v<K, C>, "a field of this class");
        PropertyInfo& p = detail::FindOrAddProperty(m_info, m_info.properties, std::move(name));
        p.getter = detail::FieldAdapter<C, M>::Make(member, false);
        p.setter = detail::FieldAdapter<C, M>::Make(member, true);
        return *this;
    }
    template <class G> ClassBuilder& StaticProperty(std::string name, G getter) {
        detail::FindOrAddProperty(m_info, m_info.staticProperties, std::move(name)).getter =
            detail::MakeOverload(getter);
        return *this;
    }
    template <class G, class S> ClassBuilder& StaticProperty(std::string name, G getter, S setter) {
        PropertyInfo& p = detail::FindOrAddProperty(m_info, m_info.staticProperties, std::move(name));
        p.getter = detail::MakeOverload(getter);
        p.setter = detail::MakeOverload(setter);
        return *this;
    }
    ClassBuilder& Constant(std::string name, double value) {
        // Constants, enums and events are appended without a search, so declaring a name twice
        // leaves two entries.
        m_info.constants.push_back({std::move(name), value});
        return *this;
    }
    // A nested enum: Class.Name.Value.
    template <class E>
    ClassBuilder& Enum(std::string name, std::initializer_list<std::pair<const char*, E>> values) {
        EnumInfo e;
        // Copied, not moved, because the name is needed again for the registration below.
        e.name = name;
        for (auto& [n, v] : values)
            e.values.emplace_back(n, static_cast<int64_t>(v));
        m_info.enums.push_back(std::move(e));
        // The registered name has the class but not its namespace: an enum Mode in a class Light
        // becomes "Light.Mode".
        RegisterValueTypeName(ValueKey<E>(), m_info.name + "." + name);
        return *this;
    }
    // obj.Name:AddListener(fn) / :RemoveListener(fn) / :RemoveAllListeners(); the accessor returns
    // the object's engine::Event (a member function or a function of C&).
    template <class A> ClassBuilder& Event(std::string name, A accessor) {
        m_info.events.push_back(detail::MakeEvent<C>(std::move(name), accessor));
        return *this;
    }
    // Class.Name:AddListener(fn) ...; the accessor takes no argument.
    template <class A> ClassBuilder& StaticEvent(std::string name, A accessor) {
        m_info.events.push_back(detail::MakeEvent<void>(std::move(name), accessor));
        return *this;
    }

private:
    // The comma fold appends in the order written, which is the order in which overloads are
    // tried, so put the narrower of two fitting signatures first.
    template <class... F> void Add(MethodInfo& method, F... fns) {
        (method.overloads.push_back(detail::MakeOverload(fns)), ...);
    }
    ClassInfo& m_info;
};

template <class C> ClassBuilder<C> Bindings::Class(std::string ns, std::string name) {
    static_assert(ObjectType<C>, "Class<T> binds engine objects; use Value<T> for plain values");
    ClassInfo& info =
        Add(std::move(ns), name.empty() ? C::StaticType().name : std::move(name), ClassKind::Object);
    // This pointer marks the class as an object class: TestTypeArg accepts a class table only when
    // it is set.
    info.type = &C::StaticType();
    return ClassBuilder<C>(info);
}

template <class V> ClassBuilder<V> Bindings::Value(std::string ns, std::string name) {
    static_assert(ValueType<V>, "value types are trivially copyable and destructible");
    ClassInfo& info = Add(std::move(ns), name, ClassKind::Value);
    // The key ties the parts together: NewValueBox looks up the metatable under it, and the name
    // registered next appears in its errors.
    info.valueKey = ValueKey<V>();
    RegisterValueTypeName(info.valueKey, std::move(name));
    return ClassBuilder<V>(info);
}

template <class E>
void Bindings::Enum(std::string ns, std::string name,
                    std::initializer_list<std::pair<const char*, E>> values) {
    ClassInfo& info = Add(std::move(ns), name, ClassKind::Enum);
    EnumInfo e;
    e.name = name;
    for (auto& [n, v] : values)
        e.values.emplace_back(n, static_cast<int64_t>(v));
    info.enums.push_back(std::move(e));
    // Unlike a nested enum, a top-level one is registered under its bare name, without the
    // namespace.
    RegisterValueTypeName(ValueKey<E>(), std::move(name));
}

} // namespace engine::script
