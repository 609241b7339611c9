// Image files to and from RGBA8 pixels: PNG (libpng) and JPEG (stb_image) decoding, PNG and JPEG
// encoding. Pixels are bottom row first, as textures store them. Malformed, truncated or oversized
// files fail with a reason; nothing larger than the limits below is ever allocated. Any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

inline constexpr int kMaxImageDimension = 16384;
// 2^24 pixels (4096 x 4096): a decoded image takes at most 64 MiB, the budget of one texture import.
inline constexpr int64_t kMaxImagePixels = int64_t(1) << 24;

enum class ImageFileKind { Unknown, Png, Jpeg };

struct DecodedImage {
    int width = 0, height = 0;
    ImageFileKind kind = ImageFileKind::Unknown;
    std::vector<uint32_t> pixels; // width * height packed RGBA8 (Pixel.h), bottom row first
};

ImageFileKind DetectImageFile(std::span<const uint8_t> bytes);
// True when the size is positive and within the limits.
bool ImageSizeAllowed(int64_t width, int64_t height);

// Decodes a PNG or JPEG file. On failure returns false and sets error (out is left empty).
bool DecodeImage(std::span<const uint8_t> bytes, DecodedImage& out, std::string& error);

// Encodes width x height RGBA8 pixels (bottom row first).
bool EncodePng(int width, int height, const uint8_t* rgba, std::vector<uint8_t>& out, std::string& error);
// quality 1..100; alpha is dropped.
bool EncodeJpeg(int width, int height, const uint8_t* rgba, int quality, std::vector<uint8_t>& out,
                std::string& error);

} // namespace engine
