// ResManager: Instance, IsInited, its reflected settings, the three location prefixes (on the class
// and on the instance), LoadAsset, LoadGroup (a table of assets; callbacks get a new table in
// completion order), GetAsset, the four DisposeAsset forms, RemoveAssetDontDispose,
// RemoveFailedAsset, ClearFailedAssets, DisposeAll, the two loaders outside the maps, ReverseBytes
// (a byte string), GetPath and GetPathName; the enums ResManager.AssetType and ResManager.AssetPath.
// ResManager.Asset: both constructors, its reflected fields, sprite, sprites (a table by name),
// bytes (a byte string), pathName, CreateSprite, Dispose. ResManager.PathUtil: the three prefixes.
#include "assets/ResManager.h"
#include "assets/bindings/AssetsBindings.h"
#include "engine/script/ClassBuilder.h"

#include <lua.hpp>

namespace shell {
namespace {

// A sprite map pushed as a Lua table by name.
struct SpriteTable {
    // Borrowed, not owned: the map belongs to the asset and has to live until Push has copied it
    // into the Lua table.
    const std::map<std::string, engine::Handle<engine::Sprite>>* sprites;
};

} // namespace
} // namespace shell

// The specialisation belongs to the engine's template and cannot be written inside namespace
// shell, which is why that is closed above and reopened below. It has Push but nothing that reads
// a table back, so SpriteTable serves for return values only.
template <> struct engine::script::Marshal<shell::SpriteTable> {
    static void Push(lua_State* L, const shell::SpriteTable& table) {
        // The keys are names, so the room is reserved in the hash part and none in the array part.
        lua_createtable(L, 0, static_cast<int>(table.sprites->size()));
        for (auto& [name, sprite] : *table.sprites) {
            PushObject(L, sprite.Get());
            // Takes the sprite off the stack and leaves the table on top, so Push adds exactly one
            // value however many sprites there are.
            lua_setfield(L, -2, name.c_str());
        }
    }
    static std::string Name() { return "table"; }
};

namespace shell {
namespace {

using engine::script::Bindings;

// Built from the full range, so zero bytes inside the data are kept and do not end the string.
std::string Bytes(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Reading sprites or bytes makes a new table or string each time. Changing the table therefore
// does not change the asset, and bytes can be altered only by assigning a whole new string. The
// sprite maps are read-only from Lua, as no setter is given.
void OpenAsset(Bindings& bindings) {
    bindings.Class<ResAsset>("ResManager", "Asset")
        .Constructor([]() { return NewResAsset("", AssetType::Sprite, AssetPath::StreamingAssets); },
                     [](std::string url, AssetType type, AssetPath path, std::optional<bool> cached) {
                         // Without the fourth argument the asset is not cached, so
                         // DisposeAll(false) disposes it, which includes the disposal on
                         // single-mode scene loads.
                         return NewResAsset(std::move(url), type, path, cached.value_or(false));
                     })
        .Property("sprite", [](ResAsset& a) { return a.sprite(); })
        .Property("sprites", [](ResAsset& a) { return SpriteTable{&a.sprites}; })
        .Property(
            "bytes", [](ResAsset& a) { return Bytes(a.bytes); },
            [](ResAsset& a, std::string_view bytes) { a.bytes.assign(bytes.begin(), bytes.end()); })
        .Property("pathName", [](ResAsset& a) { return std::string(a.pathName()); })
        .Method("CreateSprite", [](ResAsset& a, engine::Vector2 pivot) { return a.CreateSprite(pivot); })
        .Method("Dispose", &ResAsset::Dispose);
}

// Registered with static properties alone; each one calls its PathUtil function when it is read.
void OpenPathUtil(Bindings& bindings) {
    bindings.Static("ResManager", "PathUtil")
        .StaticProperty("streamingAssetPath", &PathUtil::streamingAssetPath)
        .StaticProperty("persistentDataPath", &PathUtil::persistentDataPath)
        .StaticProperty("temporaryCachePath", &PathUtil::temporaryCachePath);
}

using Callback = std::function<void(ResAsset*)>;
using Failed = std::function<void(std::string)>;

// Adapts the loaders to what scripts pass: optional trailing arguments get their defaults here,
// and callbacks taking values are wrapped into the reference-taking ones ResManager expects.
void OpenLoading(engine::script::ClassBuilder<ResManager>& b) {
    b.Method("LoadAsset", [](ResManager& m, ResAsset& a, Callback onLoaded,
                             Callback onFailed) { m.LoadAsset(a, std::move(onLoaded), std::move(onFailed)); })
        .Method("LoadGroup",
                [](ResManager& m, std::vector<ResAsset*> group,
                   std::function<void(std::vector<ResAsset*>)> onLoaded,
                   std::function<void(std::vector<ResAsset*>, float)> onProgress) {
                    // Stays empty when the script gives no progress function, so LoadGroup's own
                    // test skips the report and no array is copied for it.
                    ResManager::GroupProgress progress;
                    if (onProgress)
                        progress = [onProgress](const std::vector<ResAsset*>& a, float p) {
                            // The script function takes its vector by value, so it gets a copy and
                            // cannot alter the group's array while loads are still landing in it.
                            onProgress(a, p);
                        };
                    // onLoaded is wrapped even when the script left it out, so LoadGroup always
                    // sees a callable. The test for a missing function therefore has to sit inside
                    // the wrapper, as calling an empty std::function throws.
                    m.LoadGroup(
                        std::move(group),
                        [onLoaded](const std::vector<ResAsset*>& a) {
                            if (onLoaded)
                                onLoaded(a);
                        },
                        progress);
                })
        .Method("LoadTexture2DFromStreamingAsset",
                [](ResManager& m, std::string url, std::function<void(engine::Texture2D*)> onLoaded,
                   std::optional<bool> isAsyncInIOS, std::optional<bool> readOnly, Failed onFailed,
                   std::optional<bool> useSearchPath) {
                    // Left-out arguments mean not async, read-only and with the search path.
                    // isAsyncInIOS has no effect but holds its place, so that the arguments after
                    // it keep their positions.
                    m.LoadTexture2DFromStreamingAsset(
                        url, std::move(onLoaded), isAsyncInIOS.value_or(false), readOnly.value_or(true),
                        [onFailed](const std::string& l) {
                            // The location is copied into the script's callback; without one the
                            // failure passes silently.
                            if (onFailed)
                                onFailed(l);
                        },
                        useSearchPath.value_or(true));
                })
        .Method("LoadSpriteFromStreamingAsset",
                [](ResManager& m, std::string url, std::function<void(engine::Sprite*)> onLoaded,
                   std::optional<engine::Vector2> pivot, std::optional<bool> isAsyncInIOS, Failed onFailed,
                   std::optional<bool> useSearchPath, std::optional<engine::SpriteMeshType> meshType) {
                    // The defaults repeat those in ResManager.h: centre pivot, search path on,
                    // FullRect mesh. If the header's change, these have to follow, since every
                    // argument is passed explicitly.
                    m.LoadSpriteFromStreamingAsset(
                        url, std::move(onLoaded), pivot.value_or(engine::Vector2{0.5f, 0.5f}),
                        isAsyncInIOS.value_or(false),
                        [onFailed](const std::string& l) {
                            if (onFailed)
                                onFailed(l);
                        },
                        useSearchPath.value_or(true), meshType.value_or(engine::SpriteMeshType::FullRect));
                });
}

// DisposeAsset is overloaded, so its plain member address would be ambiguous; one lambda per form
// picks the overload. The texture and sprite forms take references and pass addresses, so the null
// checks in ResManager matter only to C++ callers. DisposeAll has no default, so scripts state
// containCache themselves.
void OpenDisposal(engine::script::ClassBuilder<ResManager>& b) {
    b.Method("GetAsset", &ResManager::GetAsset)
        .Method(
            "DisposeAsset", [](ResManager& m, ResAsset& a) { m.DisposeAsset(a); },
            [](ResManager& m, std::string url, AssetPath path) { m.DisposeAsset(url, path); },
            [](ResManager& m, engine::Texture2D& t) { m.DisposeAsset(&t); },
            [](ResManager& m, engine::Sprite& s) { m.DisposeAsset(&s); })
        .Method("RemoveAssetDontDispose", &ResManager::RemoveAssetDontDispose)
        .Method("RemoveFailedAsset", &ResManager::RemoveFailedAsset)
        .Method("ClearFailedAssets", &ResManager::ClearFailedAssets)
        .Method("DisposeAll", &ResManager::DisposeAll);
}

} // namespace

// ReverseBytes differs from the C++ one: Lua strings cannot be changed in place, so it returns a
// reversed copy ("abc" gives "cba") and leaves the argument as it was.
void OpenResManagerBinding(Bindings& bindings) {
    auto b = bindings.Class<ResManager>("");
    // Instance is a property whose function runs on each read, so scripts see the current manager
    // and not one captured when the bindings were opened.
    b.StaticProperty("Instance", [] { return ResManager::Instance(); })
        .StaticMethod("IsInited", [] { return ResManager::IsInited(); })
        // The three prefixes, on the class (as in C++) and on the instance.
        .StaticProperty("streamingAssetPath", &PathUtil::streamingAssetPath)
        .StaticProperty("persistentDataPath", &PathUtil::persistentDataPath)
        .StaticProperty("temporaryCachePath", &PathUtil::temporaryCachePath)
        .Property("streamingAssetPath", [](ResManager&) { return PathUtil::streamingAssetPath(); })
        .Property("persistentDataPath", [](ResManager&) { return PathUtil::persistentDataPath(); })
        .Property("temporaryCachePath", [](ResManager&) { return PathUtil::temporaryCachePath(); })
        .StaticMethod("ReverseBytes",
                      [](std::string_view bytes) { return std::string(bytes.rbegin(), bytes.rend()); })
        .StaticMethod("GetPathName", [](AssetPath path) { return std::string(GetPathName(path)); })
        .Method("GetPath", &ResManager::GetPath)
        .Enum<AssetType>("AssetType", {{"Sprite", AssetType::Sprite},
                                       {"Texture2D", AssetType::Texture2D},
                                       {"Sprites", AssetType::Sprites},
                                       {"AudioClip", AssetType::AudioClip},
                                       {"Text", AssetType::Text},
                                       {"Bytes", AssetType::Bytes}})
        .Enum<AssetPath>("AssetPath", {{"StreamingAssets", AssetPath::StreamingAssets},
                                       {"Resources", AssetPath::Resources},
                                       {"PersistentData", AssetPath::PersistentData},
                                       {"TemporaryCache", AssetPath::TemporaryCache}});
    // These two extend the ResManager builder itself, while the next two take the bindings,
    // because Asset and PathUtil are entries of their own placed under ResManager's name.
    OpenLoading(b);
    OpenDisposal(b);
    OpenAsset(bindings);
    OpenPathUtil(bindings);
}

} // namespace shell
