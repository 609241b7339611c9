// A text or binary asset: the unchanged bytes of a bundle entry ("Main.lua.bytes", "levels.json"),
// readable as text or as bytes. Owns its bytes; main thread.
#pragma once

#include "engine/core/Object.h"

#include <cstdint>
#include <span>
#include <string>

namespace engine {

class TextAsset : public Object {
    SHELL_OBJECT(TextAsset, Object)
public:
    TextAsset() = default;
    explicit TextAsset(std::string bytes) : m_bytes(std::move(bytes)) {}

    // The bytes as text (no decoding: UTF-8 sources stay UTF-8, a byte-order mark stays).
    const std::string& Text() const { return m_bytes; }
    std::span<const uint8_t> Bytes() const {
        return {reinterpret_cast<const uint8_t*>(m_bytes.data()), m_bytes.size()};
    }

private:
    std::string m_bytes;
};

} // namespace engine
