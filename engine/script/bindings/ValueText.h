// Internal to the core bindings: the text of value types, "(1.00, 2.00, 3.00)" style. Main thread.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>

namespace engine::script {

inline std::string FloatsText(const char* prefix, std::initializer_list<float> values) {
    std::string out = prefix;
    out += '(';
    char buffer[32];
    bool first = true;
    for (float v : values) {
        std::snprintf(buffer, sizeof buffer, first ? "%.2f" : ", %.2f", static_cast<double>(v));
        out += buffer;
        first = false;
    }
    return out + ')';
}

} // namespace engine::script
