// Texture settings and decoding: the image codec gives RGBA8 pixels, which are converted to the
// chosen format as the texture's raw data and applied (dropping the raw data when not readable).
#include "engine/bundle/TextureImport.h"

#include "engine/bundle/ImportJson.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Texture2D.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace engine {

// Turns JSON import settings and encoded image bytes into a Texture2D in two steps.
// ParseTextureImportSettings overwrites only the members it finds, so absent ones keep the value
// the caller's struct already holds; it stops at the first bad member, leaving earlier ones
// written and the reason in error. DecodeTexture then decodes the image, picks a format, converts
// the pixels and applies the filter, wrap and readability settings.
bool ParseTextureImportSettings(const nlohmann::json& settings, TextureImportSettings& out,
                                std::string& error) {
    using bundle::ReadBool;
    using bundle::ReadChoice;
    int choice = 0;
    if (auto it = settings.find("filterMode"); it != settings.end()) {
        if (!ReadChoice(*it, {{"Point", 0}, {"Bilinear", 1}, {"Trilinear", 2}}, choice, "filterMode", error))
            return false;
        out.filterMode = FilterMode(choice);
    }
    if (auto it = settings.find("wrapMode"); it != settings.end()) {
        if (!ReadChoice(*it, {{"Repeat", 0}, {"Clamp", 1}}, choice, "wrapMode", error))
            return false;
        out.wrapMode = TextureWrapMode(choice);
    }
    if (auto it = settings.find("format"); it != settings.end()) {
        if (!ReadChoice(
                *it,
                {{"Automatic", 0}, {"Alpha8", 1}, {"RGB24", 3}, {"RGBA32", 4}, {"ARGB32", 5}, {"RGB565", 7}},
                choice, "format", error))
            return false;
        out.format = TextureFormatFromValue(choice);
    }
    if (auto it = settings.find("readable");
        it != settings.end() && !ReadBool(*it, out.readable, "readable", error))
        return false;
    if (auto it = settings.find("mipmaps");
        it != settings.end() && !ReadBool(*it, out.mipmaps, "mipmaps", error))
        return false;
    return true;
}

std::unique_ptr<Texture2D> DecodeTexture(std::span<const uint8_t> bytes,
                                         const TextureImportSettings& settings, std::string& error) {
    DecodedImage image;
    std::string reason;
    if (!DecodeImage(bytes, image, reason)) {
        error = "the image cannot be decoded: " + reason;
        return nullptr;
    }
    // A format chosen in the settings wins; otherwise a JPEG gets RGB24 and any other decoded kind
    // RGBA32.
    TextureFormat format = settings.format.value_or(
        image.kind == ImageFileKind::Jpeg ? TextureFormat::RGB24 : TextureFormat::RGBA32);
    auto texture = std::make_unique<Texture2D>(image.width, image.height, format, settings.mipmaps);
    // The casts make the product a size_t calculation rather than an int one. A 256 by 128 image
    // at 4 bytes per pixel needs 131072 bytes.
    std::vector<uint8_t> raw(size_t(image.width) * size_t(image.height) * size_t(BytesPerPixel(format)));
    // Passing width * height as the count converts the whole image as one long row, which works
    // because raw has no padding between rows.
    EncodeRow(format, image.pixels.data(), raw.data(), image.width * image.height);
    texture->LoadRawTextureData(raw);
    texture->filterMode = settings.filterMode;
    texture->wrapMode = settings.wrapMode;
    // Has to come after the raw data is loaded: the second argument is the inverse of readable,
    // and true drops that data.
    texture->Apply(settings.mipmaps, !settings.readable);
    return texture;
}

} // namespace engine
