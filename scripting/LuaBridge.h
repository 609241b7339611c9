// The common part of the script bridge components (LuaBehaviour, LuaComponent and its subclasses):
// the designer's settings `assetsRef`, `useRequireLua` and `luaPath`, the bound script's name
// `_name` (the file-name part of `luaPath`, set when the component comes alive), and the by-name
// messages "CallLuaFun" and "CSCallLuaFun" (a string payload) that reach the two entry points.
// Bridges take no per-frame calls (scripts subscribe to the event tables). Main thread.
#pragma once

#include "engine/core/Component.h"

#include <any>
#include <string>
#include <string_view>

namespace shell {

class AssetsRef;
class LuaManager;

class LuaBridge : public engine::Behaviour {
    SHELL_OBJECT(LuaBridge, Behaviour)
public:
    engine::Handle<AssetsRef> assetsRef;
    bool useRequireLua = true;
    std::string luaPath;
    std::string _name;

    // The text after the last "/" of a script path.
    static std::string FileNameOf(std::string_view luaPath);

    // Calls the named function of the bound script with no arguments.
    virtual void CallLuaFun(const std::string& luaFunc) = 0;
    // Calls the script's "OnCSCall" with the string.
    virtual void CSCallLuaFun(const std::string& param) = 0;

    unsigned UpdateMask() const override { return 0; }

protected:
    LuaBridge();
    // The live, initialised manager with an open state, or null; never creates one.
    static LuaManager* InitedManager();
    // Makes sure the manager exists (which may start the script host); null when its state is closed.
    static LuaManager* EnsureManager();
    // The common start of Awake: starts the host, and with a script path sets `_name`; returns the
    // manager to load the script with, or null when there is no path or no open state.
    LuaManager* BeginAwake();
    // The record handed to the script's "Awake": `assetsRef`; when unset, the object's AssetsRef, or
    // else a new empty one added to the object (kept in `assetsRef`), so the script always gets one.
    AssetsRef* AssetsForAwake();
};

} // namespace shell
