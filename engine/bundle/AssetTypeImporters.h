// The importers of the engine's asset types that bundles and built-in resources carry: "Texture2D"
// (PNG or JPEG with TextureImport.h settings), "Sprite" and "Material" (JSON files whose formats the
// importers' files describe), "AudioClip" (any sound the audio module decodes), "Prefab" (an
// object tree kept as an inactive template), "Mesh" (a Wavefront OBJ model, MeshImporter.cpp) and
// "AnimationClip" (keyframed curves and events in JSON).
// Internal to the module: the importer registry adds them with the built-in ones.
#pragma once

#include "engine/bundle/AssetImporter.h"

#include <memory>

namespace engine::bundle {

std::unique_ptr<AssetImporter> MakeTextureImporter();
std::unique_ptr<AssetImporter> MakeSpriteImporter();
std::unique_ptr<AssetImporter> MakeMaterialImporter();
std::unique_ptr<AssetImporter> MakeAudioClipImporter();
std::unique_ptr<AssetImporter> MakePrefabImporter();
std::unique_ptr<AssetImporter> MakeMeshImporter();
std::unique_ptr<AssetImporter> MakeAnimationClipImporter(); // AnimationClipImporter.cpp

} // namespace engine::bundle
