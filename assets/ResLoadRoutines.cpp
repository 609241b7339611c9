// The resource manager's routines: the load routine with its slot in the running count, the
// built-in and the file paths, building an asset from what was fetched, the sprite sheet, the wait
// for a load that is already running, and the texture loader outside the maps.
#include "assets/FormFetch.h"
#include "assets/ResManager.h"
#include "assets/SpriteSheet.h"
#include "engine/bundle/ResourceRequest.h"
#include "engine/bundle/Resources.h"
#include "engine/bundle/TextAsset.h"
#include "engine/log/Log.h"
#include "engine/routine/RoutineScheduler.h"

namespace shell {

// Settles the request early if its key has failed before or is already loaded; otherwise takes a
// slot and hands over to the built-in or the file path, which call the callbacks. The slot lives
// in this frame, so it covers the whole of the awaited load, decoding and callbacks included.
engine::Routine ResManager::LoadRoutine(engine::Handle<ResAsset> asset, AssetCallback onLoaded,
                                        AssetCallback onLoadFailed) {
    std::string key = asset->Key();
    // A key recorded as failed is refused at once, without waiting for a slot or trying again.
    if (m_LoadFailedKV.contains(key)) {
        if (onLoadFailed)
            onLoadFailed(asset.Get());
        co_return;
    }
    while (m_CurrentCount.Count() >= maxLoadingCount)
        co_await engine::NextFrame();
    // The record may have been destroyed while waiting for room; then neither callback runs.
    if (!asset)
        co_return;
    // Another load of the same key may have finished during the wait. The callback then gets the
    // record already held by the manager, not the one passed in.
    if (ResAsset* loaded = Loaded(key)) {
        WarnReadonly(*loaded, *asset, "ResManager>>>>> ");
        if (onLoaded)
            onLoaded(loaded);
        co_return;
    }
    // No suspension separates this from the limit check, so the count can't pass the limit through
    // two routines resuming together.
    LoadCounter::Slot slot(m_CurrentCount);
    // Both load paths erase this entry by key before they call back.
    m_LoadingAssets[key] = asset;
    if (asset->path == AssetPath::Resources)
        co_await LoadBuiltin(asset, std::move(onLoaded), std::move(onLoadFailed));
    else
        co_await LoadFromLocation(asset, std::move(onLoaded), std::move(onLoadFailed));
}

namespace {

// Sheets ask for single sprites, and text and bytes both come from a TextAsset; TakeBuiltin then
// picks the part the asset wants.
const engine::TypeInfo& BuiltinType(AssetType type) {
    switch (type) {
    case AssetType::Sprite:
    case AssetType::Sprites:
        return engine::Sprite::StaticType();
    case AssetType::Texture2D:
        return engine::Texture2D::StaticType();
    case AssetType::AudioClip:
        return engine::AudioClip::StaticType();
    case AssetType::Text:
    case AssetType::Bytes:
        return engine::TextAsset::StaticType();
    }
    return engine::Object::StaticType();
}

// Fills the asset from a built-in resource; false when the resource does not serve its type.
bool TakeBuiltin(ResAsset& asset, engine::Object* object) {
    switch (asset.type) {
    case AssetType::Sprite:
        if (auto* sprite = dynamic_cast<engine::Sprite*>(object)) {
            asset._sprite = sprite;
            // The sprite's own texture is recorded as well, so both fields are filled as they are
            // for a sprite loaded from a file.
            asset.texture = sprite->GetTexture();
            return true;
        }
        return false;
    case AssetType::Texture2D:
        asset.texture = dynamic_cast<engine::Texture2D*>(object);
        return object != nullptr;
    case AssetType::AudioClip:
        asset.audioClip = dynamic_cast<engine::AudioClip*>(object);
        return asset.audioClip.IsAlive();
    case AssetType::Text:
    case AssetType::Bytes:
        if (auto* text = dynamic_cast<engine::TextAsset*>(object)) {
            if (asset.type == AssetType::Text)
                asset.text = text->Text();
            else
                asset.bytes.assign(text->Bytes().begin(), text->Bytes().end());
            return true;
        }
        return false;
    case AssetType::Sprites:
        // Sheets ignore object and load all their sprites here, in one blocking call. Sprites are
        // keyed by name, so of two with the same name the later one stays; no sprites at all
        // counts as failure.
        for (engine::Sprite* sprite : engine::Resources::LoadAll<engine::Sprite>(asset.url))
            asset.sprites[sprite->Name()] = sprite;
        return !asset.sprites.empty();
    }
    return false;
}

} // namespace

engine::Routine ResManager::LoadBuiltin(engine::Handle<ResAsset> asset, AssetCallback onLoaded,
                                        AssetCallback onLoadFailed) {
    // Taken before the wait, because the entry must still be erased if the record is destroyed
    // meanwhile.
    std::string key = asset->Key();
    engine::Object* object = nullptr;
    // A sheet skips the asynchronous request, so object stays null and TakeBuiltin does the
    // loading.
    if (asset->type != AssetType::Sprites) {
        auto request = engine::Resources::LoadAsync(asset->url, BuiltinType(asset->type));
        // A named wait: GCC 12 mishandles lambda temporaries with captures inside co_await.
        engine::Wait done = engine::WaitUntil([request] { return request->IsDone(); });
        co_await std::move(done);
        object = request->Asset();
    }
    // Erased before the check below, so a destroyed record leaves no entry behind.
    m_LoadingAssets.erase(key);
    if (!asset)
        co_return;
    if (TakeBuiltin(*asset, object))
        HandleLoadedAsset(*asset, onLoaded);
    else
        HandleAssetFail(*asset, onLoadFailed);
}

// Tries a direct disk read first and falls back to web requests over the same two forms. Whichever
// answers, the bytes or the clip end up in fetched, which lives in this frame while BuildAsset
// works on it by reference.
engine::Routine ResManager::LoadFromLocation(engine::Handle<ResAsset> asset, AssetCallback onLoaded,
                                             AssetCallback onLoadFailed) {
    std::string key = asset->Key();
    std::string location = GetPath(*asset) + asset->url;
    bool image = asset->type == AssetType::Sprite || asset->type == AssetType::Texture2D;
    // Every type tries the two names in the flag's order but a sheet, whose XML comes plain first;
    // only images are reversed.
    auto forms = FileForms(location, asset->type != AssetType::Sprites && priorityLoadEncrypted);
    if (!image)
        forms[0].reversed = forms[1].reversed = false;
    if (debug)
        engine::Log::Info(std::string("ResManager>>>>> Load Start :") + asset->pathName() + "->" +
                          asset->url);
    std::optional<Fetched> fetched;
    // Audio skips the disk read because its clip is decoded by the web request's own handler.
    if (asset->type != AssetType::AudioClip)
        fetched = ReadForms(forms);
    if (fetched) {
        if (debug)
            engine::Log::Info(std::string("ResManager>>>>> Load Success :") + asset->pathName() + "->" +
                              asset->url);
        // The disk read finished without suspending; this wait puts the callbacks at least one
        // frame after the read, and the key stays in m_LoadingAssets until then.
        co_await engine::NextFrame();
        m_LoadingAssets.erase(key);
    } else {
        // FetchForms needs an object to fill, and a fresh one starts with ok false.
        fetched.emplace();
        std::optional<std::string> clipName;
        if (asset->type == AssetType::AudioClip)
            clipName = asset->url;
        co_await FetchForms(forms, clipName, *fetched);
        m_LoadingAssets.erase(key);
        if (!asset)
            co_return;
        if (!fetched->ok) {
            HandleAssetFail(*asset, onLoadFailed);
            co_return;
        }
        if (debug)
            engine::Log::Info("ResManager>>>>> Load Success :" + fetched->location);
    }
    // The disk branch hasn't checked the record since its one-frame wait, so it is checked here
    // for both branches.
    if (asset)
        co_await BuildAsset(asset, *fetched, std::move(onLoaded), std::move(onLoadFailed));
}

// Turns fetched content into the asset's fields and reports the result. The asset must be alive on
// entry and the fetch must have succeeded; except for a sheet, nothing here suspends, so the
// record needs no further check.
engine::Routine ResManager::BuildAsset(engine::Handle<ResAsset> asset, Fetched& fetched,
                                       AssetCallback onLoaded, AssetCallback onLoadFailed) {
    switch (asset->type) {
    case AssetType::Sprite:
    case AssetType::Texture2D: {
        bool isSprite = asset->type == AssetType::Sprite;
        // A sprite's texture is always clamped; warpMode counts only for a plain Texture2D.
        engine::Texture2D* texture = DecodeTexture(
            fetched, !asset->textureReadonly, isSprite ? engine::TextureWrapMode::Clamp : asset->warpMode,
            FileNameOf(asset->url));
        if (!texture) {
            HandleAssetFail(*asset, onLoadFailed);
            co_return;
        }
        asset->texture = texture;
        if (isSprite) {
            engine::Rect whole(0, 0, float(texture->Width()), float(texture->Height()));
            // Uses the asset's meshType and an extrusion of 1, unlike ResAsset::CreateSprite,
            // which uses a full rectangle and 0.
            asset->_sprite = engine::Sprite::Create(texture, whole, {0.5f, 0.5f}, 100.0f, 1, asset->meshType);
            if (asset->_sprite)
                asset->_sprite->SetName(texture->Name());
        }
        break;
    }
    case AssetType::Sprites:
        if (asset->url.ends_with(".xml"))
            co_await LoadSpriteSheet(std::string(fetched.bytes.begin(), fetched.bytes.end()), asset,
                                     std::move(onLoaded), std::move(onLoadFailed));
        // LoadSpriteSheet reports its own outcome and has been given the callbacks, so this case
        // must not reach HandleLoadedAsset below.
        co_return;
    case AssetType::AudioClip:
        asset->audioClip = fetched.clip;
        break;
    case AssetType::Text:
        asset->text.assign(fetched.bytes.begin(), fetched.bytes.end());
        break;
    case AssetType::Bytes:
        // Moved, not copied; fetched.bytes must not be read after this.
        asset->bytes = std::move(fetched.bytes);
        break;
    }
    HandleLoadedAsset(*asset, onLoaded);
}

// Loads the image that belongs to the sheet's XML, again disk first and web second, then cuts it
// into named sprites. The XML is passed by value, so it stays valid across the wait.
engine::Routine ResManager::LoadSpriteSheet(std::string xml, engine::Handle<ResAsset> asset,
                                            AssetCallback onLoaded, AssetCallback onLoadFailed) {
    // Drops the four characters of ".xml": "ui/a.xml" has 8, so the first 4 remain and the image
    // is "ui/a.png", whose texture is named "a.png". The caller has checked the ending.
    std::string image = GetPath(*asset) + asset->url.substr(0, asset->url.size() - 4) + ".png";
    auto forms = FileForms(image, priorityLoadEncrypted);
    std::optional<Fetched> fetched = ReadForms(forms);
    if (!fetched) {
        fetched.emplace();
        co_await FetchForms(forms, std::nullopt, *fetched);
        // Needed only on this branch, since the disk read doesn't suspend.
        if (!asset)
            co_return;
        if (!fetched->ok) {
            HandleAssetFail(*asset, onLoadFailed);
            co_return;
        }
    }
    engine::Texture2D* texture =
        DecodeTexture(*fetched, !asset->textureReadonly, engine::TextureWrapMode::Clamp, FileNameOf(image));
    if (!texture) {
        HandleAssetFail(*asset, onLoadFailed);
        co_return;
    }
    std::vector<SheetSprite> elements;
    // Parsed before the asset is touched, so a malformed sheet leaves the record without a
    // texture. The texture belongs to the world and nothing else refers to it yet, so it is
    // destroyed before the error goes on.
    try {
        elements = ParseSpriteSheet(xml);
    } catch (const SpriteSheetError&) {
        engine::DestroyImmediate(texture);
        throw;
    }
    asset->texture = texture;
    MakeSheetSprites(elements, *texture, asset->meshType, asset->sprites);
    HandleLoadedAsset(*asset, onLoaded);
}

// Serves a request whose key is already being loaded by another routine: it takes no slot and
// starts no load, but checks at each fixed update whether the key has failed or is loaded. On
// success the callback gets the manager's record.
engine::Routine ResManager::WaitRoutine(engine::Handle<ResAsset> asset, AssetCallback onLoaded,
                                        AssetCallback onLoadFailed) {
    std::string key = asset->Key();
    for (;;) {
        co_await engine::WaitForFixedUpdate();
        if (m_LoadFailedKV.contains(key)) {
            if (onLoadFailed)
                onLoadFailed(asset.Get());
            co_return;
        }
        if (ResAsset* loaded = Loaded(key)) {
            if (onLoaded)
                onLoaded(loaded);
            co_return;
        }
    }
}

// Runs outside the maps and the load limit, so each successful call creates a new texture, even
// for the same url.
void ResManager::LoadTexture2DFromStreamingAsset(const std::string& url,
                                                 std::function<void(engine::Texture2D*)> onLoaded,
                                                 bool /*isAsyncInIOS*/, bool readOnly,
                                                 std::function<void(const std::string&)> onLoadFailed,
                                                 bool useSearchPath) {
    engine::StartRoutine(
        *this, TextureRoutine(url, std::move(onLoaded), readOnly, std::move(onLoadFailed), useSearchPath));
}

void ResManager::LoadSpriteFromStreamingAsset(const std::string& url,
                                              std::function<void(engine::Sprite*)> onLoaded,
                                              engine::Vector2 pivot, bool isAsyncInIOS,
                                              std::function<void(const std::string&)> onLoadFailed,
                                              bool useSearchPath, engine::SpriteMeshType meshType) {
    // Reads the texture without a null check, relying on TextureRoutine to call onLoaded only with
    // a decoded texture.
    auto toSprite = [onLoaded = std::move(onLoaded), pivot, meshType](engine::Texture2D* texture) {
        engine::Rect whole(0, 0, float(texture->Width()), float(texture->Height()));
        engine::Sprite* sprite = engine::Sprite::Create(texture, whole, pivot, 100.0f, 0, meshType);
        if (onLoaded)
            onLoaded(sprite);
    };
    // The false is readOnly, so TextureRoutine asks DecodeTexture for a readable texture.
    LoadTexture2DFromStreamingAsset(url, toSprite, isAsyncInIOS, false, std::move(onLoadFailed),
                                    useSearchPath);
}

engine::Routine ResManager::TextureRoutine(std::string url, std::function<void(engine::Texture2D*)> onLoaded,
                                           bool readOnly,
                                           std::function<void(const std::string&)> onLoadFailed,
                                           bool useSearchPath) {
    std::string prefix = useSearchPath ? searchPath : "";
    // A copy in the persistent folder under either name wins over the streaming assets. With
    // searchPath "hd/" and url "a.png", finding only "hd/a.png.txt" there is enough to select that
    // folder, and both forms are then tried in it.
    bool persistent = PersistentFileExists(prefix + url) || PersistentFileExists(prefix + url + ".txt");
    std::string location =
        (persistent ? PathUtil::persistentDataPath() : PathUtil::streamingAssetPath()) + prefix + url;
    Fetched fetched;
    co_await FetchForms(FileForms(location, priorityLoadEncrypted), std::nullopt, fetched);
    // A failed fetch and bytes that don't decode both give null and share the failure path below.
    engine::Texture2D* texture =
        fetched.ok ? DecodeTexture(fetched, !readOnly, engine::TextureWrapMode::Clamp, FileNameOf(url))
                   : nullptr;
    if (texture) {
        if (onLoaded)
            onLoaded(texture);
        co_return;
    }
    if (debug)
        engine::Log::Warning("ResManager>>>>> LoadTexture2DFromStreamingAsset Fail:" + location);
    // The callback receives the full location that was tried, not the url passed in.
    if (onLoadFailed)
        onLoadFailed(location);
}

} // namespace shell
