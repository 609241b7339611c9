// Script helpers for native answers and class lookup by name.
#include "scripting/LuaHelper.h"

#include "engine/log/Log.h"

namespace shell {

namespace {

// The length of UTF-8 text in UTF-16 code units (the length the native side reports for a text).
size_t Utf16Length(std::string_view text) {
    size_t units = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xc0) == 0x80)
            continue; // continuation byte
        units += byte >= 0xf0 ? 2 : 1;
    }
    return units;
}

} // namespace

void LuaHelper::OnCallLuaFunc(std::string_view data, const std::function<void(std::string_view)>& func) {
    if (func)
        func(data);
    engine::Log::Warning("OnCallLuaFunc length:>>" + std::to_string(data.size()));
}

void LuaHelper::OnJsonCallFunc(const std::string& data, const std::function<void(const std::string&)>& func) {
    engine::Log::Warning("OnJsonCallback data:>>" + data + " lenght:>>" + std::to_string(Utf16Length(data)));
    if (func)
        func(data);
}

} // namespace shell
