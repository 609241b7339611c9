// The bytes of the bundled font face (fonts/DejaVuSans.ttf, licence in fonts/LICENSE), built into
// the library. Immutable; any thread.
#pragma once

#include <cstdint>
#include <span>

namespace engine {

std::span<const uint8_t> BuiltinFontData();

} // namespace engine
