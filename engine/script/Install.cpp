// Building the Lua side of bindings. Per class a record of member tables: methods, getters and
// setters (reflected fields, declared properties, events) and, for the class table, static getters,
// setters and methods. The tables the metatables use are flattened (the bound base's members under
// the class's own), so every lookup is one table hit the JIT follows; an extension of a bound class
// (declared by a later Bindings) flattens its derived classes again. The instance metatable's
// __index and __newindex are small Lua functions over those tables that end in tail calls (so the
// C functions they call raise errors at level 1); while the interpreter runs, __index is the native
// one of NativeIndex.h, rebuilt with each flattening. Main thread, in a protected call.
#include "engine/script/Install.h"

#include "engine/core/TypeInfo.h"
#include "engine/script/Bindings.h"
#include "engine/script/Dispatch.h"
#include "engine/script/Marshal.h"
#include "engine/script/NativeIndex.h"
#include "engine/script/StackCheck.h"
#include "engine/script/StateCore.h"

#include <algorithm>
#include <lua.hpp>
#include <stdexcept>

namespace engine::script::detail {

namespace {

const char kSupportSource[] = R"lua(
local rawset = rawset
local support = {}
function support.instance_index(methods, getters, missing)
  return function(self, key)
    local g = getters[key]
    if g ~= nil then return g(self) end
    local m = methods[key]
    if m ~= nil then return m end
    return missing(self, key)
  end
end
function support.instance_newindex(setters, missing)
  return function(self, key, value)
    local s = setters[key]
    if s ~= nil then return s(self, value) end
    return missing(self, key, value)
  end
end
function support.static_index(getters, statics, methods, missing)
  return function(class, key)
    local g = getters[key]
    if g ~= nil then return g() end
    local m = statics[key]
    if m ~= nil then return m end
    m = methods[key]
    if m ~= nil then return m end
    return missing(class, key)
  end
end
function support.static_newindex(setters)
  return function(class, key, value)
    local s = setters[key]
    if s ~= nil then return s(value) end
    rawset(class, key, value)
  end
end
return support
)lua";

// A class's record (registry "shell.classes"[full name], or "shell.implicit"[type] for implicit
// classes): the members its own declarations add, the flattened tables the metatables use (the
// base's flattened members under the class's own), the base's record, and the metatables.
enum RecordField {
    kMethods = 1, // flattened: methods, getters, setters, static getters, static setters, statics
    kGetters,
    kSetters,
    kStaticGetters,
    kStaticSetters,
    kStatics,
    kOwn = kStatics, // the own table of flattened field f is at f + kOwn
    kBaseRecord = 2 * kOwn + 1,
    kMeta,
    kClassTable,
    kLuaIndex,    // the instance __index for compiled code
    kNativeIndex, // and for the interpreter
    kRecordSize = kNativeIndex,
};

void PushLight(lua_State* L, const void* p) {
    lua_pushlightuserdata(L, const_cast<void*>(p));
}

void PushClosure(lua_State* L, lua_CFunction f, std::initializer_list<const void*> upvalues) {
    for (const void* p : upvalues)
        PushLight(L, p);
    lua_pushcclosure(L, f, static_cast<int>(upvalues.size()));
}

// Calls support[name] with the n values at the top, leaving the function it returns.
void CallSupport(lua_State* L, const char* name, int n) {
    PushLight(L, &kSupportKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_getfield(L, -1, name);
    lua_remove(L, -2);
    lua_insert(L, -(n + 1));
    lua_call(L, n, 1);
}

// table[name] = the value at the top (popped).
void SetField(lua_State* L, int table, const std::string& name) {
    lua_pushlstring(L, name.data(), name.size());
    lua_insert(L, -2);
    lua_rawset(L, table);
}

// Copies the entries of the table at src into the table at dst.
void CopyTable(lua_State* L, int src, int dst) {
    lua_pushnil(L);
    while (lua_next(L, src)) {
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, dst);
    }
}

void ClearTable(lua_State* L, int t) {
    lua_pushnil(L);
    while (lua_next(L, t)) {
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
        lua_pushnil(L);
        lua_rawset(L, t);
    }
}

// Pushes the table at the dotted path from the globals, creating missing tables on the way.
void PushPath(lua_State* L, const std::string& path) {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    size_t start = 0;
    while (start < path.size()) {
        size_t dot = path.find('.', start);
        std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        start = dot == std::string::npos ? path.size() : dot + 1;
        lua_pushlstring(L, part.data(), part.size());
        lua_rawget(L, -2);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushlstring(L, part.data(), part.size());
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
        }
        lua_remove(L, -2);
    }
}

void PushEnumTable(lua_State* L, const EnumInfo& e) {
    lua_createtable(L, 0, static_cast<int>(e.values.size()));
    for (auto& [name, value] : e.values) {
        lua_pushnumber(L, static_cast<lua_Number>(value));
        lua_setfield(L, -2, name.c_str());
    }
}

void PushRecords(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, "shell.classes");
}

const ClassInfo* BoundBase(const StateCore& core, const TypeInfo* type) {
    for (const TypeInfo* t = type ? type->base : nullptr; t; t = t->base)
        if (auto it = core.classesByType.find(t); it != core.classesByType.end())
            return it->second.front();
    return nullptr;
}

int Depth(const TypeInfo* t) {
    int d = 0;
    for (; t; t = t->base)
        ++d;
    return d;
}

const ClassInfo* ClassOfRecord(lua_State* L, int record) {
    lua_rawgeti(L, record, kMeta);
    PushLight(L, &kClassKey);
    lua_rawget(L, -2);
    auto* cls = static_cast<const ClassInfo*>(lua_touserdata(L, -1));
    lua_pop(L, 2);
    return cls;
}

// Gives the instance metatable of the record at index the __index for the current mode.
void SelectIndex(lua_State* L, int record, bool native) {
    lua_rawgeti(L, record, kMeta);
    lua_rawgeti(L, record, native ? kNativeIndex : kLuaIndex);
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
}

// Rebuilds the native __index of the record at index from its flattened members.
void RefreshNativeIndex(lua_State* L, int record) {
    SHELL_LUA_STACK(L, 0);
    const int top = lua_gettop(L);
    lua_rawgeti(L, record, kMethods);
    lua_rawgeti(L, record, kGetters);
    lua_rawgeti(L, record, kSetters);
    PushNativeIndex(L, *ClassOfRecord(L, record), top + 1, top + 2, top + 3);
    lua_rawseti(L, record, kNativeIndex);
    lua_settop(L, top);
    if (CoreOf(L).nativeIndex)
        SelectIndex(L, record, true);
}

// Refills the flattened tables of the record at index: the base's flattened members, then its own.
void Flatten(lua_State* L, int record) {
    SHELL_LUA_STACK(L, 0);
    lua_rawgeti(L, record, kBaseRecord);
    int base = lua_gettop(L);
    for (int field = kMethods; field <= kStatics; ++field) {
        lua_rawgeti(L, record, field);
        int flat = lua_gettop(L);
        ClearTable(L, flat);
        if (!lua_isnil(L, base)) {
            lua_rawgeti(L, base, field);
            CopyTable(L, lua_gettop(L), flat);
            lua_pop(L, 1);
        }
        lua_rawgeti(L, record, field + kOwn);
        CopyTable(L, lua_gettop(L), flat);
        lua_pop(L, 2);
    }
    lua_pop(L, 1);
    // A method hides a getter of the same name (the __index functions look at getters first).
    lua_rawgeti(L, record, kMethods);
    lua_rawgeti(L, record, kGetters);
    lua_pushnil(L);
    while (lua_next(L, -3)) {
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
        lua_pushnil(L);
        lua_rawset(L, -4);
    }
    lua_pop(L, 2);
    RefreshNativeIndex(L, record);
}

// Creates the record of a new class (left at the top): its tables, the instance metatable and,
// unless implicit, the class table with its metatable.
void NewRecord(lua_State* L, const ClassInfo& cls, const ClassInfo* base, bool withClassTable) {
    lua_createtable(L, kRecordSize, 0);
    int record = lua_gettop(L);
    for (int field = kMethods; field <= kStatics + kOwn; ++field) {
        lua_newtable(L);
        lua_rawseti(L, record, field);
    }
    if (base) {
        PushRecords(L);
        lua_getfield(L, -1, base->FullName().c_str());
        lua_rawseti(L, record, kBaseRecord);
        lua_pop(L, 1);
    }

    // The instance metatable.
    lua_newtable(L);
    int mt = lua_gettop(L);
    lua_rawgeti(L, record, kMethods);
    lua_rawgeti(L, record, kGetters);
    PushLight(L, &cls);
    lua_rawgeti(L, record, kSetters);
    lua_pushcclosure(L, IndexMissing, 2);
    CallSupport(L, "instance_index", 3);
    lua_pushvalue(L, -1);
    lua_rawseti(L, record, kLuaIndex);
    lua_setfield(L, mt, "__index");
    lua_rawgeti(L, record, kSetters);
    PushLight(L, &cls);
    lua_rawgeti(L, record, kGetters);
    lua_pushcclosure(L, NewIndexMissing, 2);
    CallSupport(L, "instance_newindex", 2);
    lua_setfield(L, mt, "__newindex");
    if (cls.kind == ClassKind::Object) {
        lua_pushcfunction(L, ObjectGc);
        lua_setfield(L, mt, "__gc");
        lua_pushcfunction(L, ObjectToString);
        lua_setfield(L, mt, "__tostring");
        // One __eq function for every object class: Lua 5.1 compares handlers by identity.
        lua_getfield(L, LUA_REGISTRYINDEX, "shell.ObjectEq");
        lua_setfield(L, mt, "__eq");
    }
    PushLight(L, &kClassKey);
    PushLight(L, &cls);
    lua_rawset(L, mt);
    if (cls.kind == ClassKind::Object || cls.kind == ClassKind::Value) {
        // Pushes find the metatable by the object's type or the value type's key.
        PushLight(L, cls.kind == ClassKind::Object ? static_cast<const void*>(cls.type) : cls.valueKey);
        lua_pushvalue(L, mt);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    lua_rawseti(L, record, kMeta);
    if (!withClassTable)
        return;

    // The class table, reusing a table already at its path (a namespace made for a nested class).
    PushPath(L, cls.ns);
    int ns = lua_gettop(L);
    lua_pushlstring(L, cls.name.data(), cls.name.size());
    lua_rawget(L, ns);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushlstring(L, cls.name.data(), cls.name.size());
        lua_pushvalue(L, -2);
        lua_rawset(L, ns);
    }
    int table = lua_gettop(L);
    lua_newtable(L);
    int cmt = lua_gettop(L);
    lua_rawgeti(L, record, kStaticGetters);
    lua_rawgeti(L, record, kStatics);
    lua_rawgeti(L, record, kMethods);
    PushClosure(L, StaticIndexMissing, {&cls});
    CallSupport(L, "static_index", 4);
    lua_setfield(L, cmt, "__index");
    lua_rawgeti(L, record, kStaticSetters);
    CallSupport(L, "static_newindex", 1);
    lua_setfield(L, cmt, "__newindex");
    PushClosure(L, ClassToString, {&cls});
    lua_setfield(L, cmt, "__tostring");
    PushLight(L, &kClassKey);
    PushLight(L, &cls);
    lua_rawset(L, cmt);
    lua_setmetatable(L, table);
    lua_rawseti(L, record, kClassTable);
    lua_pop(L, 1); // the namespace
}

// Adds the class's members to the own tables of the record at the top (a new class or an
// extension); the caller flattens afterwards.
void AddMembers(lua_State* L, const ClassInfo& cls, const ClassInfo* base, bool fresh) {
    SHELL_LUA_STACK(L, 0);
    int record = lua_gettop(L);
    for (int field = kMethods; field <= kStatics; ++field)
        lua_rawgeti(L, record, field + kOwn);
    lua_rawgeti(L, record, kMeta);
    lua_rawgeti(L, record, kClassTable);
    const int m = record + kMethods, g = record + kGetters, s = record + kSetters,
              sg = record + kStaticGetters, ss = record + kStaticSetters, statics = record + kStatics,
              mt = statics + 1, table = statics + 2;
    const bool hasTable = !lua_isnil(L, table);

    if (fresh && cls.type) {
        // Reflected fields of this type and of unbound types between it and the bound base.
        std::vector<const TypeInfo*> chain;
        for (const TypeInfo* t = cls.type; t && (!base || t != base->type); t = t->base)
            chain.push_back(t);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            for (const FieldInfo& f : (*it)->fields) {
                PushClosure(L, GetReflected, {&f, *it, &cls});
                SetField(L, g, f.name);
                PushClosure(L, SetReflected, {&f, *it, &cls});
                SetField(L, s, f.name);
            }
    }
    for (const PropertyInfo& p : cls.properties) {
        if (p.getter) {
            PushClosure(L, GetProperty, {&p});
            SetField(L, g, p.name);
        }
        if (p.setter) {
            PushClosure(L, SetProperty, {&p});
            SetField(L, s, p.name);
        }
    }
    for (const EventInfo& e : cls.events) {
        PushClosure(L, GetEvent, {&e});
        SetField(L, e.isStatic ? sg : g, e.name);
    }
    for (const MethodInfo& method : cls.methods) {
        PushClosure(L, DispatchMethod, {&method});
        SetField(L, m, method.name);
    }
    for (const MethodInfo& op : cls.operators) {
        PushClosure(L, op.name == "__unm" ? DispatchUnary : DispatchMethod, {&op});
        SetField(L, mt, op.name);
    }
    for (const PropertyInfo& p : cls.staticProperties) {
        if (p.getter) {
            PushClosure(L, GetProperty, {&p});
            SetField(L, sg, p.name);
        }
        if (p.setter) {
            PushClosure(L, SetProperty, {&p});
            SetField(L, ss, p.name);
        }
    }
    for (const MethodInfo& method : cls.statics) {
        PushClosure(L, DispatchMethod, {&method});
        if (hasTable) {
            lua_pushvalue(L, -1);
            SetField(L, table, method.name); // raw in the class table for speed
        }
        SetField(L, statics, method.name); // and reached from derived classes
    }
    if (hasTable) {
        for (const ConstantInfo& c : cls.constants) {
            lua_pushnumber(L, c.value);
            SetField(L, table, c.name);
        }
        for (const EnumInfo& e : cls.enums) {
            PushEnumTable(L, e);
            SetField(L, table, e.name);
        }
        if (!cls.constructor.overloads.empty()) {
            PushClosure(L, DispatchMethod, {&cls.constructor});
            lua_setfield(L, table, "New");
            lua_getmetatable(L, table);
            PushClosure(L, CallConstructor, {&cls.constructor});
            lua_setfield(L, -2, "__call");
            lua_pop(L, 1);
        }
    }
    lua_settop(L, record);
}

// After an extension of a class with a type: flattens again every record derived from it, bases
// first (implicit classes included).
void FlattenDerived(lua_State* L, const TypeInfo& type) {
    SHELL_LUA_STACK(L, 0);
    std::vector<std::pair<int, int>> derived; // (depth, stack index of the record)
    for (const char* registryTable : {"shell.classes", "shell.implicit"}) {
        lua_getfield(L, LUA_REGISTRYINDEX, registryTable);
        int records = lua_gettop(L);
        lua_pushnil(L);
        while (lua_next(L, records)) {
            const ClassInfo* cls = ClassOfRecord(L, lua_gettop(L));
            if (cls->type && cls->type != &type && cls->type->IsA(type)) {
                lua_pushvalue(L, -1);
                lua_insert(L, records); // keep it below the iteration
                ++records;
                derived.emplace_back(Depth(cls->type), 0);
            }
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    // The kept records sit at the top, in the order found; flatten them by depth.
    int first = lua_gettop(L) - static_cast<int>(derived.size()) + 1;
    for (size_t i = 0; i < derived.size(); ++i)
        derived[i].second = first + static_cast<int>(i);
    std::stable_sort(derived.begin(), derived.end());
    for (auto& [depth, index] : derived)
        Flatten(L, index);
    lua_settop(L, first - 1);
}

void InstallClass(lua_State* L, StateCore& core, const ClassInfo& cls) {
    SHELL_LUA_STACK(L, 0);
    lua_checkstack(L, 40);
    if (cls.kind == ClassKind::Enum) {
        PushPath(L, cls.ns);
        PushEnumTable(L, cls.enums.at(0));
        SetField(L, lua_gettop(L) - 1, cls.name);
        lua_pop(L, 1);
        return;
    }
    const std::string fullName = cls.FullName();
    PushRecords(L);
    lua_getfield(L, -1, fullName.c_str());
    const bool fresh = lua_isnil(L, -1);
    const ClassInfo* base = BoundBase(core, cls.type);
    if (fresh) {
        lua_pop(L, 1);
        NewRecord(L, cls, base, true);
        lua_pushvalue(L, -1);
        lua_setfield(L, -3, fullName.c_str());
    } else {
        // An extension of a class bound before: its members join the existing ones.
        const ClassInfo* first = ClassOfRecord(L, lua_gettop(L));
        if (first->kind != cls.kind || first->type != cls.type || first->valueKey != cls.valueKey)
            throw std::logic_error("the class '" + fullName + "' is already bound to another type");
    }
    AddMembers(L, cls, base, fresh);
    Flatten(L, lua_gettop(L));
    lua_pop(L, 2);
    if (cls.type) {
        core.classesByType[cls.type].push_back(&cls);
        if (!fresh)
            FlattenDerived(L, *cls.type);
    }
}

} // namespace

void OpenSupport(lua_State* L) {
    SHELL_LUA_STACK(L, 0);
    if (luaL_loadbuffer(L, kSupportSource, sizeof kSupportSource - 1, "=shell.support") != 0)
        throw std::logic_error(lua_tostring(L, -1));
    lua_call(L, 0, 1);
    PushLight(L, &kSupportKey);
    lua_insert(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_pushcfunction(L, ObjectEq);
    lua_setfield(L, LUA_REGISTRYINDEX, "shell.ObjectEq");
    lua_newtable(L);
    lua_setfield(L, LUA_REGISTRYINDEX, "shell.classes");
    lua_newtable(L);
    lua_setfield(L, LUA_REGISTRYINDEX, "shell.implicit");
    SaveJitStatus(L);
    FollowJitState(L);
}

void SelectIndexes(lua_State* L, bool native) {
    SHELL_LUA_STACK(L, 0);
    for (const char* registryTable : {"shell.classes", "shell.implicit"}) {
        lua_getfield(L, LUA_REGISTRYINDEX, registryTable);
        int records = lua_gettop(L);
        lua_pushnil(L);
        while (lua_next(L, records)) {
            SelectIndex(L, lua_gettop(L), native);
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
}

void InstallBindings(lua_State* L, StateCore& core, const Bindings& bindings) {
    std::vector<const ClassInfo*> order;
    for (auto& c : bindings.Classes())
        order.push_back(c.get());
    // Bases before the classes derived from them.
    std::stable_sort(order.begin(), order.end(),
                     [](const ClassInfo* a, const ClassInfo* b) { return Depth(a->type) < Depth(b->type); });
    for (const ClassInfo* c : order)
        InstallClass(L, core, *c);
}

void InstallImplicitClass(lua_State* L, const TypeInfo& type) {
    SHELL_LUA_STACK(L, 0);
    StateCore& core = CoreOf(L);
    auto cls = std::make_unique<ClassInfo>();
    cls->name = type.name;
    cls->kind = ClassKind::Object;
    cls->type = &type;
    const ClassInfo* base = BoundBase(core, &type);
    NewRecord(L, *cls, base, false);
    AddMembers(L, *cls, base, true);
    Flatten(L, lua_gettop(L));
    lua_getfield(L, LUA_REGISTRYINDEX, "shell.implicit");
    PushLight(L, &type);
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 2);
    core.implicitClasses.push_back(std::move(cls));
}

} // namespace engine::script::detail
