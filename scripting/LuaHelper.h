// Script helpers for native answers: handing a byte buffer or a JSON text to a script callback with
// a warning line, and looking up an app class by name. Static; main thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {
struct TypeInfo;
}

namespace shell {

class LuaHelper {
public:
    // The registered class of that name, or null.
    static const engine::TypeInfo* GetType(std::string_view classname);
    // Calls func with the bytes (when func is set), then logs the warning "OnCallLuaFunc length:>>"
    // + the byte count.
    static void OnCallLuaFunc(std::string_view data, const std::function<void(std::string_view)>& func);
    // Logs the warning "OnJsonCallback data:>>" + data + " lenght:>>" + its length in characters
    // (UTF-16 code units), then calls func with data (when set).
    static void OnJsonCallFunc(const std::string& data, const std::function<void(const std::string&)>& func);
};

} // namespace shell
