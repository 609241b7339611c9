// Raw texture data conversions.
#include "engine/render/TextureFormat.h"

#include "engine/render/Pixel.h"

#include <cstring>

namespace engine {

// Converts rows of pixels between the raw byte layout of a format and packed RGBA8, and answers
// small questions about a format: its name, its size and whether a number denotes one. DecodeRow
// and EncodeRow mirror each other case by case, so a byte order changed in one must change in the
// other, and both step through raw data by the size that BytesPerPixel reports. Nothing is kept
// between calls.
const char* TextureFormatName(TextureFormat format) {
    switch (format) {
    case TextureFormat::Alpha8:
        return "Alpha8";
    case TextureFormat::RGB24:
        return "RGB24";
    case TextureFormat::RGBA32:
        return "RGBA32";
    case TextureFormat::ARGB32:
        return "ARGB32";
    case TextureFormat::RGB565:
        return "RGB565";
    }
    return "?";
}

// Checks a number before it becomes a TextureFormat: 5 gives ARGB32, while 2 and 6, which the enum
// leaves out, give nullopt.
std::optional<TextureFormat> TextureFormatFromValue(int value) {
    switch (value) {
    case 1:
        return TextureFormat::Alpha8;
    case 3:
        return TextureFormat::RGB24;
    case 4:
        return TextureFormat::RGBA32;
    case 5:
        return TextureFormat::ARGB32;
    case 7:
        return TextureFormat::RGB565;
    default:
        return std::nullopt;
    }
}

int BytesPerPixel(TextureFormat format) {
    switch (format) {
    case TextureFormat::Alpha8:
        return 1;
    case TextureFormat::RGB565:
        return 2;
    case TextureFormat::RGB24:
        return 3;
    case TextureFormat::RGBA32:
    case TextureFormat::ARGB32:
        return 4;
    }
    return 4;
}

void DecodeRow(TextureFormat format, const uint8_t* raw, uint32_t* rgba, int count) {
    switch (format) {
    case TextureFormat::RGBA32:
        std::memcpy(rgba, raw, size_t(count) * 4);
        return;
    case TextureFormat::ARGB32:
        for (int i = 0; i < count; ++i, raw += 4)
            rgba[i] = PackRGBA(raw[1], raw[2], raw[3], raw[0]);
        return;
    case TextureFormat::RGB24:
        for (int i = 0; i < count; ++i, raw += 3)
            rgba[i] = PackRGBA(raw[0], raw[1], raw[2], 255);
        return;
    case TextureFormat::RGB565:
        // The low byte comes first, whatever the byte order of the machine: raw bytes 0x00, 0xF8
        // give 0x00 | 0xF800 = 0xF800.
        for (int i = 0; i < count; ++i, raw += 2)
            rgba[i] = UnpackRGB565(uint16_t(raw[0] | (raw[1] << 8)));
        return;
    case TextureFormat::Alpha8:
        for (int i = 0; i < count; ++i)
            rgba[i] = PackRGBA(255, 255, 255, raw[i]);
        return;
    }
}

// Channels the format lacks are dropped, so a round trip can lose data: alpha 128 written as RGB24
// decodes as 255, and colour written as Alpha8 decodes as white.
void EncodeRow(TextureFormat format, const uint32_t* rgba, uint8_t* raw, int count) {
    switch (format) {
    case TextureFormat::RGBA32:
        std::memcpy(raw, rgba, size_t(count) * 4);
        return;
    case TextureFormat::ARGB32:
        for (int i = 0; i < count; ++i, raw += 4) {
            Color32 c = UnpackRGBA(rgba[i]);
            raw[0] = c.a, raw[1] = c.r, raw[2] = c.g, raw[3] = c.b;
        }
        return;
    case TextureFormat::RGB24:
        for (int i = 0; i < count; ++i, raw += 3) {
            Color32 c = UnpackRGBA(rgba[i]);
            raw[0] = c.r, raw[1] = c.g, raw[2] = c.b;
        }
        return;
    case TextureFormat::RGB565:
        for (int i = 0; i < count; ++i, raw += 2) {
            uint16_t p = PackRGB565(rgba[i]);
            raw[0] = uint8_t(p), raw[1] = uint8_t(p >> 8);
        }
        return;
    case TextureFormat::Alpha8:
        for (int i = 0; i < count; ++i)
            raw[i] = uint8_t(AlphaOf(rgba[i]));
        return;
    }
}

} // namespace engine
