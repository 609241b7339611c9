// Turning an encoded image (PNG or JPEG) into a Texture2D with import settings, for the "Texture2D"
// importer of bundles and built-in resources and for the texture download handler. Settings JSON:
// {"filterMode": "Point" | "Bilinear" | "Trilinear", "wrapMode": "Repeat" | "Clamp",
//  "readable": bool, "format": "Automatic" | "RGBA32" | "ARGB32" | "RGB24" | "RGB565" | "Alpha8",
//  "mipmaps": bool}, every member optional (names or the engine's numbers). Main thread.
#pragma once

#include "engine/render/TextureFormat.h"

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>

namespace engine {

class Texture2D;

struct TextureImportSettings {
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    // A texture that is not readable keeps only its sampled copy: scripts cannot read its pixels.
    bool readable = false;
    // None ("Automatic"): RGBA32 for PNG, RGB24 for JPEG.
    std::optional<TextureFormat> format;
    bool mipmaps = false;
};

// Reads the settings over the defaults; false with the reason for a member of the wrong kind.
// Members it does not know are left for other tools.
bool ParseTextureImportSettings(const nlohmann::json& settings, TextureImportSettings& out,
                                std::string& error);

// The decoded texture, not yet owned by any world; null with the reason for data that is not a
// PNG or JPEG image, is malformed or truncated, or is too large.
std::unique_ptr<Texture2D> DecodeTexture(std::span<const uint8_t> bytes,
                                         const TextureImportSettings& settings, std::string& error);

} // namespace engine
