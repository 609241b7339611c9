// Reading the text payload of a native callback message, and its JSON as a payload record (a
// malformed payload is logged with the manager's prefix and stops that callback). Main thread.
#pragma once

#include "engine/io/JsonRecord.h"
#include "engine/log/Log.h"

#include <any>
#include <string>

namespace shell {

inline std::string PayloadText(const std::any& payload) {
    if (const auto* text = std::any_cast<std::string>(&payload))
        return *text;
    return {};
}

template <class R> bool ReadPayload(const char* message, const std::string& text, R& record) {
    engine::JsonRecordReader reader(text);
    R::Describe(reader, record);
    if (!reader.Failed())
        return true;
    engine::Log::Error(std::string("PluginManager>>") + message + ": " + reader.Error());
    return false;
}

} // namespace shell
