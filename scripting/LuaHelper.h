// Script helpers for native answers: handing a byte buffer or a JSON text to a script callback with
// a warning line (the class lookup by name lives in its binding: it answers with a Lua table).
// Static; main thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace shell {

class LuaHelper {
public:
    // Calls func with the bytes (when func is set), then logs the warning "OnCallLuaFunc length:>>"
    // + the byte count.
    static void OnCallLuaFunc(std::string_view data, const std::function<void(std::string_view)>& func);
    // Logs the warning "OnJsonCallback data:>>" + data + " lenght:>>" + its length in characters
    // (UTF-16 code units), then calls func with data (when set).
    static void OnJsonCallFunc(const std::string& data, const std::function<void(const std::string&)>& func);
};

} // namespace shell
