// Texture formats, wrap and filter modes, and the conversion of rows of raw texture data to and from
// RGBA8 pixels. Alpha8 reads as white with its alpha; formats without alpha read alpha 255.
// Plain functions; any thread.
#pragma once

#include <cstdint>
#include <optional>

namespace engine {

// Values as the engine's scripts and asset files name them.
enum class TextureFormat : int { Alpha8 = 1, RGB24 = 3, RGBA32 = 4, ARGB32 = 5, RGB565 = 7 };
enum class TextureWrapMode : int { Repeat = 0, Clamp = 1 };
enum class FilterMode : int { Point = 0, Bilinear = 1, Trilinear = 2 };

const char* TextureFormatName(TextureFormat format);
std::optional<TextureFormat> TextureFormatFromValue(int value);
int BytesPerPixel(TextureFormat format);

// count pixels of raw data in the format <-> packed RGBA8 (see Pixel.h).
void DecodeRow(TextureFormat format, const uint8_t* raw, uint32_t* rgba, int count);
void EncodeRow(TextureFormat format, const uint32_t* rgba, uint8_t* raw, int count);

} // namespace engine
