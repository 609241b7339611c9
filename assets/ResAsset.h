// ResAsset (scripts: ResManager.Asset): one requested loose resource and what its load produced:
// the image, sprite or sprite sheet, audio clip, text or bytes. The caller makes it (a world-owned
// object) and hands it to ResManager::LoadAsset; the manager keeps it in its maps by Key() and fills
// it in. Disposing destroys what it holds, not the record itself. Main thread.
// Depends on engine/render (textures, sprites) and engine/audio (clips).
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace shell {

enum class AssetType { Sprite = 0, Texture2D = 1, Sprites = 2, AudioClip = 3, Text = 4, Bytes = 5 };
enum class AssetPath { StreamingAssets = 0, Resources = 1, PersistentData = 2, TemporaryCache = 3 };

// "StreamingAssets", "Resources", "PersistentData" or "TemporaryCache".
const char* GetPathName(AssetPath path);

class ResAsset : public engine::Object {
    SHELL_OBJECT(ResAsset, engine::Object)
public:
    ResAsset() = default;
    ResAsset(std::string url, AssetType type, AssetPath path, bool cached = false);

    std::string url; // relative to its location (for Resources, the resource name)
    AssetType type = AssetType::Sprite;
    AssetPath path = AssetPath::StreamingAssets;
    std::map<std::string, engine::Handle<engine::Sprite>> sprites; // of a Sprites asset, by name
    engine::Handle<engine::Sprite> _sprite;
    engine::Handle<engine::Texture2D> texture;
    engine::Handle<engine::AudioClip> audioClip;
    std::string text;
    std::vector<uint8_t> bytes;
    engine::SpriteMeshType meshType = engine::SpriteMeshType::FullRect;
    bool textureReadonly = true; // decoded textures are not kept readable
    engine::TextureWrapMode warpMode = engine::TextureWrapMode::Clamp;
    bool useSearchPath = true; // the manager's searchPath goes before url
    bool cached = false;       // survives DisposeAll(false)

    const char* pathName() const { return GetPathName(path); }
    // pathName() followed directly by url: the asset's identity in the manager's maps.
    std::string Key() const { return std::string(pathName()) + url; }
    // The sprite of a Sprite asset; made over the whole texture (pivot 0.5, 0.5) on first read when
    // there is none.
    engine::Sprite* sprite();
    // A world-owned sprite over the whole texture: 100 pixels per unit, no extrusion, a full-rectangle
    // mesh; null without a texture.
    engine::Sprite* CreateSprite(engine::Vector2 pivot) const;
    // ResManager::Instance()->DisposeAsset(*this).
    void Dispose();
};

// Creates a world-owned asset.
ResAsset* NewResAsset(std::string url, AssetType type, AssetPath path, bool cached = false);

} // namespace shell
