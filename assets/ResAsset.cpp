// The request record's reflected fields (scripts read and write them as properties) and its sprite.
#include "assets/ResAsset.h"

#include "assets/ResManager.h"
#include "engine/core/World.h"

namespace shell {

// The sprites map and bytes are not registered here. The _sprite property reads the stored handle
// as it is, whereas sprite() creates a missing sprite.
SHELL_DEFINE_TYPE_NAMED(ResAsset, "ResManager.Asset") {
    type.Field("url", &ResAsset::url)
        .Field("type", &ResAsset::type)
        .Field("path", &ResAsset::path)
        .Field("_sprite", &ResAsset::_sprite)
        .Field("texture", &ResAsset::texture)
        .Field("audioClip", &ResAsset::audioClip)
        .Field("text", &ResAsset::text)
        .Field("meshType", &ResAsset::meshType)
        .Field("textureReadonly", &ResAsset::textureReadonly)
        .Field("warpMode", &ResAsset::warpMode)
        .Field("useSearchPath", &ResAsset::useSearchPath)
        .Field("cached", &ResAsset::cached);
}

// These names start every ResAsset::Key(), so two locations must not share one. A value outside
// the enum falls through the switch and gets the first name.
const char* GetPathName(AssetPath path) {
    switch (path) {
    case AssetPath::StreamingAssets:
        return "StreamingAssets";
    case AssetPath::Resources:
        return "Resources";
    case AssetPath::PersistentData:
        return "PersistentData";
    case AssetPath::TemporaryCache:
        return "TemporaryCache";
    }
    return "StreamingAssets";
}

ResAsset::ResAsset(std::string url_, AssetType type_, AssetPath path_, bool cached_)
    : url(std::move(url_)), type(type_), path(path_), cached(cached_) {}

// The new sprite is kept in _sprite, so later reads return the same one. Without a texture the
// result is null and the next read tries again.
engine::Sprite* ResAsset::sprite() {
    if (!_sprite)
        _sprite = CreateSprite({0.5f, 0.5f});
    return _sprite.Get();
}

// Makes a new sprite on each call and doesn't store it in the record; sprite() does that for its
// own.
engine::Sprite* ResAsset::CreateSprite(engine::Vector2 pivot) const {
    engine::Texture2D* image = texture.Get();
    if (!image)
        return nullptr;
    return engine::Sprite::Create(image, engine::Rect(0, 0, float(image->Width()), float(image->Height())),
                                  pivot, 100.0f, 0, engine::SpriteMeshType::FullRect);
}

void ResAsset::Dispose() {
    ResManager::Instance()->DisposeAsset(*this);
}

ResAsset* NewResAsset(std::string url, AssetType type, AssetPath path, bool cached) {
    return engine::World::Current().Create<ResAsset>(std::move(url), type, path, cached);
}

} // namespace shell
