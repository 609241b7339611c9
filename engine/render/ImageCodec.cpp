// PNG through libpng's simplified API, JPEG through stb_image. Before any pixel buffer is allocated
// the header's size is checked against the limits; a JPEG must also be complete (its marker
// structure is walked up to the end-of-image marker), because the decoder would otherwise fill a
// truncated image with grey instead of failing.
#include "engine/render/ImageCodec.h"

#include <cstring>
#include <png.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace engine {

namespace {

// Converts between image files and RGBA pixels, choosing the decoder by the leading bytes of the
// data. DecodeImage empties the result and passes the bytes to DecodePng or DecodeJpeg, which
// check the header's size before decoding and fill the result only on success. File rows run top
// to bottom while pixel buffers run bottom to top, so each conversion flips them, through a
// negative stride for PNG and by copying rows for JPEG. The encoders apply the same size limits
// before they write. Failures return false with a message in error.
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

std::string SizeError(int64_t width, int64_t height) {
    return "image size " + std::to_string(width) + "x" + std::to_string(height) + " is outside the limits (" +
           std::to_string(kMaxImageDimension) + " per side, " + std::to_string(kMaxImagePixels) + " pixels)";
}

bool DecodePng(std::span<const uint8_t> bytes, DecodedImage& out, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // Reads only the header, so the size is known before memory is reserved for pixels.
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = std::string("malformed PNG: ") + image.message;
        png_image_free(&image);
        return false;
    }
    // The unsigned 32-bit sizes are widened to 64 bits by the call, so a huge width cannot turn
    // negative and slip under the limit.
    if (!ImageSizeAllowed(image.width, image.height)) {
        error = SizeError(image.width, image.height);
        png_image_free(&image);
        return false;
    }
    // Makes libpng convert greyscale, palette and other layouts to four 8-bit channels, so one
    // uint32_t holds exactly one pixel.
    image.format = PNG_FORMAT_RGBA;
    int stride = int(PNG_IMAGE_ROW_STRIDE(image));
    std::vector<uint32_t> pixels(size_t(image.width) * size_t(image.height));
    // A negative stride asks libpng to fill the buffer bottom-up.
    if (!png_image_finish_read(&image, nullptr, reinterpret_cast<uint8_t*>(pixels.data()), -stride,
                               nullptr)) {
        error = std::string("malformed or truncated PNG: ") + image.message;
        png_image_free(&image);
        return false;
    }
    // Set only after the whole read has succeeded, so a failed decode leaves out empty. The
    // successful read has also released libpng's own state, hence no free here.
    out.width = int(image.width);
    out.height = int(image.height);
    out.kind = ImageFileKind::Png;
    out.pixels = std::move(pixels);
    return true;
}

uint32_t ReadBigEndian16(std::span<const uint8_t> b, size_t at) {
    // The caller must make sure that two bytes remain at this position. The bytes 0x01 0x2C give
    // 300.
    return (uint32_t(b[at]) << 8) | b[at + 1];
}

// Walks the JPEG's segments and entropy-coded data; true when an end-of-image marker is reached.
// codedBytes counts the entropy-coded bytes of all scans.
bool JpegIsComplete(std::span<const uint8_t> b, size_t& codedBytes) {
    codedBytes = 0;
    size_t pos = 2; // after the start-of-image marker
    while (pos + 1 < b.size()) {
        if (b[pos] != 0xFF)
            return false;
        // A marker may be preceded by any number of 0xFF fill bytes, so FF FF D9 is read like FF
        // D9.
        while (pos < b.size() && b[pos] == 0xFF)
            ++pos;
        if (pos >= b.size())
            return false;
        uint8_t marker = b[pos++];
        if (marker == 0xD9)
            return true;
        // These markers stand alone. Reading a length after them would take the following bytes
        // for a size and lose the position.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (pos + 2 > b.size())
            return false;
        size_t length = ReadBigEndian16(b, pos);
        // The length counts its own two bytes, so less than 2 is invalid. The second test keeps
        // pos within the data after the jump.
        if (length < 2 || pos + length > b.size())
            return false;
        pos += length;
        // Only a start-of-scan segment is followed by coded data; after the others the next marker
        // comes at once.
        if (marker != 0xDA)
            continue;
        // Entropy-coded data: 0xFF is followed by 0x00 (stuffing) or a restart marker inside it.
        size_t start = pos;
        // Stops on the 0xFF of the next real marker, which the outer loop then reads. A pair FF FF
        // advances by one byte, so the second 0xFF is tested with what follows it. Without a
        // marker the scan ends at the last byte and the outer loop fails.
        while (pos + 1 < b.size()) {
            if (b[pos] == 0xFF && b[pos + 1] != 0x00 && !(b[pos + 1] >= 0xD0 && b[pos + 1] <= 0xD7) &&
                b[pos + 1] != 0xFF)
                break;
            ++pos;
        }
        // Adds up over scans, since a progressive file spreads its data over several. Stuffing and
        // restart bytes are included, so the count is an upper bound on real data.
        codedBytes += pos - start;
    }
    return false;
}

bool DecodeJpeg(std::span<const uint8_t> bytes, DecodedImage& out, std::string& error) {
    // stb_image takes the length as an int, so a larger size would not survive the conversion
    // below.
    if (bytes.size() > size_t(INT32_MAX)) {
        error = "JPEG file too large";
        return false;
    }
    int width = 0, height = 0, components = 0;
    int length = int(bytes.size());
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &components)) {
        error = std::string("malformed JPEG: ") + stbi_failure_reason();
        return false;
    }
    if (!ImageSizeAllowed(width, height)) {
        error = SizeError(width, height);
        return false;
    }
    size_t codedBytes = 0;
    if (!JpegIsComplete(bytes, codedBytes)) {
        error = "truncated JPEG: no end-of-image marker";
        return false;
    }
    // Every 8x8 block of the full-resolution component takes at least one bit (its DC code) in the
    // first scan that covers it; less data means the decoder would invent the missing pixels.
    uint64_t blocks = uint64_t((width + 7) / 8) * uint64_t((height + 7) / 8);
    // A 100x50 image has 13 * 7 = 91 blocks: 12 bytes (96 bits) pass, 11 bytes (88 bits) do not.
    if (uint64_t(codedBytes) * 8 < blocks) {
        error = "incomplete JPEG: " + std::to_string(codedBytes) + " bytes of coded data cannot hold a " +
                std::to_string(width) + "x" + std::to_string(height) + " image";
        return false;
    }
    // The final 4 forces RGBA output whatever the file holds; components still receives the file's
    // own channel count and is not used for the row size.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), length, &width, &height, &components, 4);
    if (!pixels) {
        error = std::string("malformed JPEG: ") + stbi_failure_reason();
        return false;
    }
    size_t rowBytes = size_t(width) * 4;
    out.pixels.resize(size_t(width) * size_t(height));
    auto* dst = reinterpret_cast<uint8_t*>(out.pixels.data());
    for (int y = 0; y < height; ++y)
        std::memcpy(dst + size_t(height - 1 - y) * rowBytes, pixels + size_t(y) * rowBytes, rowBytes);
    // The buffer belongs to stb_image and must be released with its own function once the rows are
    // copied.
    stbi_image_free(pixels);
    out.width = width;
    out.height = height;
    out.kind = ImageFileKind::Jpeg;
    return true;
}

} // namespace

ImageFileKind DetectImageFile(std::span<const uint8_t> bytes) {
    // The length is tested first so that the comparison cannot read past a short buffer.
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0)
        return ImageFileKind::Png;
    // The third byte is the 0xFF that opens the next marker, which sets a JPEG apart from data
    // that merely starts with FF D8.
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return ImageFileKind::Jpeg;
    return ImageFileKind::Unknown;
}

bool ImageSizeAllowed(int64_t width, int64_t height) {
    // The sides are checked before the product, which therefore stays at or below 2^28. A
    // 16384x1024 image just fits the pixel limit; 16384x1025 does not.
    return width > 0 && height > 0 && width <= kMaxImageDimension && height <= kMaxImageDimension &&
           width * height <= kMaxImagePixels;
}

bool DecodeImage(std::span<const uint8_t> bytes, DecodedImage& out, std::string& error) {
    // Clears results of an earlier call, so a reused object never shows an old image after a
    // failure.
    out = DecodedImage();
    switch (DetectImageFile(bytes)) {
    case ImageFileKind::Png:
        return DecodePng(bytes, out, error);
    case ImageFileKind::Jpeg:
        return DecodeJpeg(bytes, out, error);
    case ImageFileKind::Unknown:
        break;
    }
    error = bytes.empty() ? "no image data" : "not a PNG or JPEG file";
    return false;
}

bool EncodePng(int width, int height, const uint8_t* rgba, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    if (!ImageSizeAllowed(width, height) || !rgba) {
        error = SizeError(width, height);
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    // A negative stride tells libpng that the buffer holds the rows bottom-up.
    int stride = width * 4;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size it needs; the second call writes into a
    // buffer of that size.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba, -stride, nullptr)) {
        error = std::string("PNG encoding failed: ") + image.message;
        return false;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba, -stride, nullptr)) {
        error = std::string("PNG encoding failed: ") + image.message;
        out.clear();
        return false;
    }
    // The second call stores the number of bytes really written in size, so any excess is cut off.
    out.resize(size);
    return true;
}

bool EncodeJpeg(int width, int height, const uint8_t* rgba, int quality, std::vector<uint8_t>& out,
                std::string& error) {
    out.clear();
    if (!ImageSizeAllowed(width, height) || !rgba) {
        error = SizeError(width, height);
        return false;
    }
    size_t rowBytes = size_t(width) * 4;
    // The JPEG writer expects the top row first, so it gets a flipped copy and the caller's pixels
    // stay untouched.
    std::vector<uint8_t> topDown(rowBytes * size_t(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(topDown.data() + size_t(y) * rowBytes, rgba + size_t(height - 1 - y) * rowBytes,
                    rowBytes);
    // The writer delivers the file in pieces, and each is appended to the vector passed as
    // context.
    auto write = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<uint8_t>*>(context);
        bytes->insert(bytes->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    // Quality is clamped, not rejected: 0 becomes 1 and 250 becomes 100.
    if (!stbi_write_jpg_to_func(write, &out, width, height, 4, topDown.data(),
                                quality < 1 ? 1 : (quality > 100 ? 100 : quality))) {
        error = "JPEG encoding failed";
        // Pieces may already have been appended before the failure, so the partial file is
        // dropped.
        out.clear();
        return false;
    }
    return true;
}

} // namespace engine
