// Events seen from scripts: a proxy userdata per access (the owner's handle and the event's
// description) whose AddListener, RemoveListener and RemoveAllListeners keep a record per Lua
// listener in the state, and clearing events by name from C++. Main thread.
#include "engine/script/Bindings.h"
#include "engine/script/Dispatch.h"
#include "engine/script/Marshal.h"
#include "engine/script/ScriptEvents.h"
#include "engine/script/StateCore.h"

#include <algorithm>
#include <cstring>
#include <lua.hpp>
#include <new>

namespace engine::script {

namespace {

// Lets a script subscribe to an engine event through a short-lived userdata that holds no
// listeners itself. ReadEvent pushes the box, and the metatable built by OpenEvents routes its
// methods to RunEventMethod, which resolves the event again on every call. What outlives a box is
// the subscriptions list in StateCore, matched by event address and owner, so a listener added
// through one box can be removed through another. OpenEvents has to run before the first read,
// because PushEventBox takes the metatable from the registry.
struct EventBox {
    BoxHeader header;
    HandleBase owner; // none for static events
    const EventInfo* info;
};

constexpr size_t kMessageSize = 1024;

void CopyMessage(char* buffer, const char* text) {
    // strncpy writes no terminator when the text fills the limit, so the next line adds one; a
    // 2000-character message is cut to 1023.
    std::strncpy(buffer, text, kMessageSize - 1);
    buffer[kMessageSize - 1] = '\0';
}

void PushEventBox(lua_State* L, const EventInfo& info, const Object* owner) {
    auto* box = static_cast<EventBox*>(lua_newuserdata(L, sizeof(EventBox)));
    box->header = {kBoxMagic, BoxKind::Event, nullptr};
    // Lua hands out raw memory, so the handle is constructed in place. The metatable goes on last,
    // so EventGc can't meet an unconstructed handle.
    new (&box->owner) HandleBase(owner);
    box->info = &info;
    lua_pushlightuserdata(L, const_cast<char*>(&detail::kEventMetaKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_setmetatable(L, -2);
}

EventBox& CheckEventBox(lua_State* L, const char* method) {
    BoxHeader* header = ToBox(L, 1);
    if (!header || header->kind != BoxKind::Event)
        throw ScriptError(std::string("bad self for ") + method + " (an event expected; call it with ':')");
    return *reinterpret_cast<EventBox*>(header);
}

// The Event object behind a proxy; a destroyed owner raises the destroyed error.
void* Resolve(const EventBox& box) {
    Object* owner = nullptr;
    if (!box.info->isStatic) {
        owner = box.owner.GetObject();
        if (!owner)
            throw ScriptError(DestroyedMessage(*box.info->ownerType));
    }
    return box.info->resolve(*box.info, owner);
}

// Drops records whose listener has been released or whose owner is gone. Callers run it before
// matching or adding, which also stops dead records from piling up.
void Prune(detail::StateCore& core) {
    std::erase_if(core.subscriptions, [](const detail::Subscription& s) {
        return s.listener.expired() || (!s.isStatic && !s.owner.IsAlive());
    });
}

bool Matches(const detail::Subscription& s, const void* event, const EventBox& box) {
    return s.event == event && (s.isStatic || s.owner == box.owner);
}

// Removes the listeners of this proxy's event that are the function at index 2 (or all of them).
void RemoveListeners(lua_State* L, const EventBox& box, void* event, bool all) {
    detail::StateCore& core = detail::CoreOf(L);
    Prune(core);
    // The ids are collected first and handed to the event after erase_if has finished, so remove
    // never runs while the list is being compacted.
    std::vector<int> ids;
    std::erase_if(core.subscriptions, [&](const detail::Subscription& s) {
        if (!Matches(s, event, box))
            return false;
        if (!all) {
            // Prune has just removed the expired slots, so this lock yields a live one.
            auto slot = s.listener.lock();
            lua_rawgeti(L, LUA_REGISTRYINDEX, slot->ref);
            // Functions compare by identity: a script must pass the same function value it added,
            // and if it added that value twice, both records go.
            bool same = lua_rawequal(L, -1, 2) != 0;
            lua_pop(L, 1);
            if (!same)
                return false;
        }
        ids.push_back(s.id);
        return true;
    });
    for (int id : ids)
        box.info->remove(event, id);
}

// Returns the number of Lua results, or -1 with the reason in message. Exceptions stop here, so
// C++ locals are destroyed before EventMethod raises the Lua error.
int RunEventMethod(lua_State* L, int which, char* message) {
    static const char* const names[] = {"AddListener", "RemoveListener", "RemoveAllListeners"};
    try {
        EventBox& box = CheckEventBox(L, names[which]);
        void* event = Resolve(box);
        // Works from this state's records, so listeners that C++ code added to the event stay.
        if (which == 2) {
            RemoveListeners(L, box, event, true);
            return 0;
        }
        if (lua_type(L, 2) != LUA_TFUNCTION)
            throw ScriptError(std::string("bad argument #1 to ") + names[which] +
                              " (function expected, got " + luaL_typename(L, 2) + ")");
        if (which == 1) {
            RemoveListeners(L, box, event, false);
            return 0;
        }
        detail::StateCore& core = detail::CoreOf(L);
        Prune(core);
        LuaRef listener = LuaRef::FromStack(L, 2);
        int id = box.info->add(event, listener);
        // The record refers to the slot weakly, so it doesn't keep the function alive once the
        // event lets the listener go.
        core.subscriptions.push_back({event, id, listener.Slot(), box.owner, box.info->isStatic});
        return 0;
    } catch (const std::exception& e) {
        CopyMessage(message, e.what());
    }
    return -1;
}

int EventMethod(lua_State* L, int which) {
    // A plain array needs no destructor, so the error raised below may jump out of this frame.
    char message[kMessageSize];
    int results = RunEventMethod(L, which, message);
    if (results < 0)
        detail::RaiseError(L, 1, message);
    return results;
}

int AddListener(lua_State* L) {
    return EventMethod(L, 0);
}
int RemoveListener(lua_State* L) {
    return EventMethod(L, 1);
}
int RemoveAllListeners(lua_State* L) {
    return EventMethod(L, 2);
}

// Lua frees the block without running C++ destructors, so the handle is ended by hand.
int EventGc(lua_State* L) {
    if (BoxHeader* header = ToBox(L, 1); header && header->kind == BoxKind::Event)
        reinterpret_cast<EventBox*>(header)->owner.~HandleBase();
    return 0;
}

int EventToString(lua_State* L) {
    BoxHeader* header = ToBox(L, 1);
    if (!header || header->kind != BoxKind::Event)
        return 0;
    // Reads only the description, so printing works even after the owner is destroyed.
    lua_pushfstring(L, "event %s", reinterpret_cast<EventBox*>(header)->info->name.c_str());
    return 1;
}

int RunGetEvent(lua_State* L, const EventInfo& info, char* message) {
    try {
        if (info.isStatic) {
            PushEventBox(L, info, nullptr);
            return 1;
        }
        ObjectBox* box = ObjectBoxAt(L, 1, *info.ownerType);
        if (!box)
            throw ScriptError("invalid object for event: " + info.name);
        Object* owner = box->handle.GetObject();
        if (!owner)
            ThrowDestroyed(*box);
        PushEventBox(L, info, owner);
        return 1;
    } catch (const std::exception& e) {
        CopyMessage(message, e.what());
    }
    return -1;
}

// Walks the bound classes of a type, nearest first.
template <class F> void ForEachBoundClass(lua_State* L, const TypeInfo& type, F&& f) {
    // One type can map to several ClassInfo entries, since extensions are appended to its list.
    // Types without an entry are skipped: if C derives from unbound B and B from bound A, f sees
    // C's classes, then A's.
    detail::StateCore& core = detail::CoreOf(L);
    for (const TypeInfo* t = &type; t; t = t->base)
        if (auto it = core.classesByType.find(t); it != core.classesByType.end())
            for (const ClassInfo* cls : it->second)
                f(*cls);
}

} // namespace

namespace detail {

int ReadEvent(lua_State* L, const EventInfo& info) {
    char message[kMessageSize];
    int results = RunGetEvent(L, info, message);
    if (results < 0)
        RaiseError(L, 1, message);
    return results;
}

int GetEvent(lua_State* L) {
    // The upvalue is the EventInfo pointer stored when the class's getter closure was made.
    return ReadEvent(L, *static_cast<const EventInfo*>(lua_touserdata(L, lua_upvalueindex(1))));
}

void OpenEvents(lua_State* L) {
    // This key stays beneath the metatable until the final rawset consumes both.
    lua_pushlightuserdata(L, const_cast<char*>(&kEventMetaKey));
    lua_createtable(L, 0, 4);
    lua_createtable(L, 0, 3);
    lua_pushcfunction(L, AddListener);
    lua_setfield(L, -2, "AddListener");
    lua_pushcfunction(L, RemoveListener);
    lua_setfield(L, -2, "RemoveListener");
    lua_pushcfunction(L, RemoveAllListeners);
    lua_setfield(L, -2, "RemoveAllListeners");
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, EventGc);
    lua_setfield(L, -2, "__gc");
    lua_pushcfunction(L, EventToString);
    lua_setfield(L, -2, "__tostring");
    lua_rawset(L, LUA_REGISTRYINDEX);
}

} // namespace detail

// The nearest class declaring the name wins, so a derived event hides a base one. Returns false if
// no bound class has it.
bool ClearEvent(lua_State* L, Object& object, std::string_view eventName) {
    const EventInfo* found = nullptr;
    ForEachBoundClass(L, object.Type(), [&](const ClassInfo& cls) {
        for (const EventInfo& e : cls.events)
            if (!found && e.name == eventName)
                found = &e;
    });
    if (!found)
        return false;
    found->clear(found->resolve(*found, &object));
    // Clearing bypasses the records, so those whose listeners it released are dropped here.
    Prune(detail::CoreOf(L));
    return true;
}

// Counts events, not listeners. Nothing is hidden by name here: an event declared in both a base
// and a derived class is cleared in each and counts twice.
int ClearAllEvents(lua_State* L, Object& object) {
    int cleared = 0;
    ForEachBoundClass(L, object.Type(), [&](const ClassInfo& cls) {
        for (const EventInfo& e : cls.events) {
            e.clear(e.resolve(e, &object));
            ++cleared;
        }
    });
    Prune(detail::CoreOf(L));
    return cleared;
}

// Static events are left out, and a name declared at two levels appears twice, the derived class's
// first.
std::vector<std::string> EventNames(lua_State* L, const TypeInfo& type) {
    std::vector<std::string> names;
    ForEachBoundClass(L, type, [&](const ClassInfo& cls) {
        for (const EventInfo& e : cls.events)
            if (!e.isStatic)
                names.push_back(e.name);
    });
    return names;
}

} // namespace engine::script
