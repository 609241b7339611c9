// Reading and writing reflected scalar fields through their erased addresses (integers of any
// width, float or double), shared by the object-tree loader and the script bindings. Main thread.
#pragma once

#include "engine/core/TypeInfo.h"

#include <cstdint>
#include <cstring>

namespace engine {

// Moves reflected numbers between erased addresses and the widest types, int64_t and double,
// choosing the real type by the size and sign in FieldInfo. The caller must pass an address that
// matches that description, as nothing here checks it. Signedness matters only when reading: the
// byte 0xFF gives -1 from a signed field and 255 from an unsigned one. An unsigned 64-bit value
// above the int64_t maximum reads as negative.
inline int64_t ReadIntField(const FieldInfo& f, const void* p) {
    switch (f.intSize) {
    case 1:
        return f.isSigned ? int64_t(*static_cast<const int8_t*>(p))
                          : int64_t(*static_cast<const uint8_t*>(p));
    case 2:
        return f.isSigned ? int64_t(*static_cast<const int16_t*>(p))
                          : int64_t(*static_cast<const uint16_t*>(p));
    case 4:
        return f.isSigned ? int64_t(*static_cast<const int32_t*>(p))
                          : int64_t(*static_cast<const uint32_t*>(p));
    default:
        return *static_cast<const int64_t*>(p);
    }
}

// Keeps only the low bytes that fit, with no range check: writing 300 to a one-byte field stores
// 44. Signed and unsigned fields share this path because the stored bits are the same.
inline void WriteIntField(const FieldInfo& f, void* p, int64_t v) {
    switch (f.intSize) {
    case 1: {
        auto b = static_cast<uint8_t>(v);
        std::memcpy(p, &b, 1);
        break;
    }
    case 2: {
        auto b = static_cast<uint16_t>(v);
        std::memcpy(p, &b, 2);
        break;
    }
    case 4: {
        auto b = static_cast<uint32_t>(v);
        std::memcpy(p, &b, 4);
        break;
    }
    // A size other than 1, 2 or 4 is handled as eight bytes, as in ReadIntField.
    default:
        std::memcpy(p, &v, 8);
        break;
    }
}

inline double ReadFloatField(const FieldInfo& f, const void* p) {
    return f.floatSize == 8 ? *static_cast<const double*>(p) : double(*static_cast<const float*>(p));
}

// A float field rounds the value to float precision, so 0.1 does not read back as exactly the same
// double.
inline void WriteFloatField(const FieldInfo& f, void* p, double v) {
    if (f.floatSize == 8)
        *static_cast<double*>(p) = v;
    else
        *static_cast<float*>(p) = static_cast<float>(v);
}

} // namespace engine
