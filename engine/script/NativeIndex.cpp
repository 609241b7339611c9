// The interpreter's instance __index: a per-class open-addressing table from interned member names
// (the address of the Lua string, which is unique while the name is a key of the member tables) to
// what the member is, held in a userdata upvalue of the C closure. Main thread.
#include "engine/script/NativeIndex.h"

#include "engine/script/Dispatch.h"
#include "engine/script/Install.h"
#include "engine/script/StateCore.h"

#include <cstdint>
#include <lua.hpp>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

namespace engine::script::detail {

namespace {

const char kMemberTableMetaKey = 0;
const char kJitStatusKey = 0;

struct Member {
    enum class Kind : uint8_t { Value, Property, Reflected, Event };
    Kind kind = Kind::Value;
    int slot = 0;                // Value: its index in the values table (upvalue 2)
    const void* info = nullptr;  // PropertyInfo, FieldInfo or EventInfo
    const void* owner = nullptr; // Reflected: the TypeInfo declaring the field
    const ClassInfo* cls = nullptr;
};

class MemberTable {
public:
    explicit MemberTable(const ClassInfo& cls) : m_cls(cls) {}
    const ClassInfo& Class() const { return m_cls; }

    void Reserve(size_t count) {
        size_t size = 8;
        while (size < 2 * count)
            size *= 2;
        m_slots.assign(size, {nullptr, Member{}});
        m_mask = size - 1;
    }
    void Add(const char* name, const Member& member) {
        size_t i = Hash(name) & m_mask;
        while (m_slots[i].first && m_slots[i].first != name)
            i = (i + 1) & m_mask;
        m_slots[i] = {name, member};
    }
    const Member* Find(const char* name) const {
        for (size_t i = Hash(name) & m_mask; m_slots[i].first; i = (i + 1) & m_mask)
            if (m_slots[i].first == name)
                return &m_slots[i].second;
        return nullptr;
    }

private:
    static size_t Hash(const char* name) {
        auto p = reinterpret_cast<uintptr_t>(name);
        return static_cast<size_t>((p >> 4) ^ (p >> 12));
    }
    const ClassInfo& m_cls;
    std::vector<std::pair<const char*, Member>> m_slots;
    size_t m_mask = 0;
};

int DestroyMemberTable(lua_State* L) {
    static_cast<MemberTable*>(lua_touserdata(L, 1))->~MemberTable();
    return 0;
}

template <class T> const T* UpvalueAt(lua_State* L, int index, int n) {
    lua_getupvalue(L, index, n);
    const void* p = lua_touserdata(L, -1);
    lua_pop(L, 1);
    return static_cast<const T*>(p);
}

// What the getter closure at index does, read from its C function and upvalues.
Member GetterMember(lua_State* L, int index) {
    Member m;
    lua_CFunction f = lua_tocfunction(L, index);
    if (f == GetProperty) {
        m.kind = Member::Kind::Property;
        m.info = UpvalueAt<void>(L, index, 1);
    } else if (f == GetReflected) {
        m.kind = Member::Kind::Reflected;
        m.info = UpvalueAt<void>(L, index, 1);
        m.owner = UpvalueAt<void>(L, index, 2);
        m.cls = UpvalueAt<ClassInfo>(L, index, 3);
    } else if (f == GetEvent) {
        m.kind = Member::Kind::Event;
        m.info = UpvalueAt<void>(L, index, 1);
    } else {
        throw std::logic_error("a getter the interpreter's __index cannot run");
    }
    return m;
}

size_t CountEntries(lua_State* L, int table) {
    size_t n = 0;
    lua_pushnil(L);
    while (lua_next(L, table)) {
        lua_pop(L, 1);
        ++n;
    }
    return n;
}

// upvalues: the MemberTable userdata, the values table (methods by slot), the setters table.
int NativeIndex(lua_State* L) {
    const auto& table = *static_cast<const MemberTable*>(lua_touserdata(L, lua_upvalueindex(1)));
    // The key slot is this call's own copy: a number turned into its text there finds no member.
    const char* name = lua_tolstring(L, 2, nullptr);
    const Member* m = name ? table.Find(name) : nullptr;
    if (!m)
        RaiseMissingMember(L, table.Class(), lua_upvalueindex(3), true);
    // The getters look at self alone (the key above it is ignored).
    switch (m->kind) {
    case Member::Kind::Value:
        lua_rawgeti(L, lua_upvalueindex(2), m->slot);
        return 1;
    case Member::Kind::Property:
        return AccessProperty(L, *static_cast<const PropertyInfo*>(m->info), false);
    case Member::Kind::Reflected:
        return AccessReflected(L, *static_cast<const FieldInfo*>(m->info),
                               *static_cast<const TypeInfo*>(m->owner), *m->cls, false);
    default:
        return ReadEvent(L, *static_cast<const EventInfo*>(m->info));
    }
}

void PushMemberTableMeta(lua_State* L) {
    lua_pushlightuserdata(L, const_cast<char*>(&kMemberTableMetaKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_isnil(L, -1))
        return;
    lua_pop(L, 1);
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, DestroyMemberTable);
    lua_setfield(L, -2, "__gc");
    lua_pushlightuserdata(L, const_cast<char*>(&kMemberTableMetaKey));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

} // namespace

void PushNativeIndex(lua_State* L, const ClassInfo& cls, int methods, int getters, int setters) {
    auto* table = new (lua_newuserdata(L, sizeof(MemberTable))) MemberTable(cls);
    PushMemberTableMeta(L);
    lua_setmetatable(L, -2);
    table->Reserve(CountEntries(L, methods) + CountEntries(L, getters));
    lua_newtable(L);
    int values = lua_gettop(L);
    int slot = 0;
    // (Flattening leaves no name both a getter and a method.)
    lua_pushnil(L);
    while (lua_next(L, getters)) {
        if (lua_type(L, -2) == LUA_TSTRING)
            table->Add(lua_tostring(L, -2), GetterMember(L, lua_gettop(L)));
        lua_pop(L, 1);
    }
    lua_pushnil(L);
    while (lua_next(L, methods)) {
        if (lua_type(L, -2) == LUA_TSTRING) {
            Member m;
            m.slot = ++slot;
            table->Add(lua_tostring(L, -2), m);
            lua_rawseti(L, values, slot);
        } else {
            lua_pop(L, 1);
        }
    }
    lua_pushvalue(L, setters);
    lua_pushcclosure(L, NativeIndex, 3);
}

void SaveJitStatus(lua_State* L) {
    lua_pushlightuserdata(L, const_cast<char*>(&kJitStatusKey));
    lua_getfield(L, LUA_GLOBALSINDEX, "jit");
    lua_getfield(L, -1, "status");
    lua_remove(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

void FollowJitState(lua_State* L) {
    lua_pushlightuserdata(L, const_cast<char*>(&kJitStatusKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_call(L, 0, 1);
    const bool interpreted = !lua_toboolean(L, -1);
    lua_pop(L, 1);
    StateCore& core = CoreOf(L);
    if (core.nativeIndex == interpreted)
        return;
    core.nativeIndex = interpreted;
    SelectIndexes(L, interpreted);
}

} // namespace engine::script::detail
