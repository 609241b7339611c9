// How a source file becomes an asset, for the content pipeline (`shellpack bundle`) and the app
// package's built-in resources alike: the default asset type of a file extension, and the optional
// "<file>.import.json" sidecar whose "type" and "name" replace the defaults and whose other members
// are the asset's import settings. Reads the file system only; any single thread.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

inline constexpr std::string_view kImportSidecarSuffix = ".import.json";

// ".lua", ".txt", ".json", ".bytes", ".csv", ".xml" -> "TextAsset"; ".png", ".jpg", ".jpeg" ->
// "Texture2D"; ".wav", ".ogg" -> "AudioClip"; ".prefab" -> "Prefab"; ".mat" -> "Material";
// ".sprite" -> "Sprite"; ".obj" -> "Mesh" (extensions compared ignoring ASCII case). Empty for any
// other extension.
std::string DefaultAssetType(std::string_view extension);

struct AssetSourceDescription {
    std::string name;
    std::string type;
    std::string settingsJson; // a JSON object, "{}" without settings
};

// True when the path names a sidecar rather than an asset file.
bool IsImportSidecar(const std::filesystem::path& file);

// Describes the asset made from file, starting from the given name and the extension's default type
// and applying the file's sidecar when it has one. False with the reason when the sidecar cannot be
// read, is not a JSON object or holds a "type" or "name" that is not a string, or when the asset
// ends up without a type.
bool DescribeAssetSource(const std::filesystem::path& file, std::string defaultName,
                         AssetSourceDescription& out, std::string& error);

} // namespace engine
