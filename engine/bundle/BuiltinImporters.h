// The importers that the bundle module itself provides: "TextAsset", "AssetBundleManifest" and the
// engine asset types ("Texture2D", "Sprite", "Material", "AudioClip", "Prefab").
// Internal to the module: the importer registry adds them when it is first used.
#pragma once

#include "engine/bundle/AssetImporter.h"

#include <functional>
#include <memory>
#include <string>

namespace engine::bundle {

void AddBuiltinImporters(const std::function<void(const std::string&, std::unique_ptr<AssetImporter>)>& add);

} // namespace engine::bundle
