// The app's script loader: the Lua bundle registry, the naming rule and the folder-bundle retry.
#include "scripting/LuaLoader.h"

#include "engine/bundle/TextAsset.h"
#include "engine/device/DataLocations.h"
#include "engine/io/Folders.h"
#include "engine/io/Text.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace shell {

namespace {

// Finds the bundle that holds a script, loads it on demand and returns the script's text.
// BundleKeyOf and AssetNameOf turn a script name into a bundle key and an asset name;
// ReadFromBundles looks both up, and ReadZipFile adds one attempt to register the missing bundle
// through AddBundle. AddBundle and the lookups meet in m_bundles, whose handles can outlive their
// bundles, so a key counts as registered only while its handle is alive.
constexpr std::string_view kBundleFolder = "lua/";
constexpr std::string_view kBundleSuffix = ".shell3d";

// "./Comm/Main.lua" and "/Comm/Main.lua" name "Comm/Main.lua".
std::string_view Trimmed(std::string_view fileName) {
    // Dots go before slashes, so ".//Comm/Main" becomes "/Comm/Main" and then "Comm/Main".
    while (fileName.starts_with("./"))
        fileName.remove_prefix(2);
    while (fileName.starts_with('/'))
        fileName.remove_prefix(1);
    return fileName;
}

bool IsFile(const std::string& path) {
    // The error_code overload makes a path that cannot be queried count as no file instead of
    // throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// An empty file gives an empty vector, while nullopt means that it could not be read.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

} // namespace

LuaLoader::~LuaLoader() {
    Dispose();
}

std::string LuaLoader::DataRoot() {
    return engine::DataLocations::DataPath();
}

std::string LuaLoader::BundleKeyOf(std::string_view fileName) {
    fileName = Trimmed(fileName);
    size_t slash = fileName.rfind('/');
    if (slash == std::string_view::npos)
        return "lua";
    // Only the folder part enters the key: "Comm/Net/Http" is cut at its last slash and gives
    // "lua_comm_net".
    std::string key = "lua_" + engine::text::Lower(fileName.substr(0, slash));
    for (char& c : key)
        if (c == '/')
            c = '_';
    return key;
}

// Keeps the case of the name, unlike the bundle key: "Comm/Net/Http" gives "Http.lua.bytes".
std::string LuaLoader::AssetNameOf(std::string_view fileName) {
    fileName = Trimmed(fileName);
    size_t slash = fileName.rfind('/');
    std::string name(slash == std::string_view::npos ? fileName : fileName.substr(slash + 1));
    if (!name.ends_with(".lua"))
        name += ".lua";
    return name + ".bytes";
}

std::string LuaLoader::KeyOfBundleName(std::string_view bundleName) {
    std::string key = engine::text::Lower(bundleName);
    if (std::string_view(key).starts_with(kBundleFolder))
        key.erase(0, kBundleFolder.size());
    // The ends_with test also keeps the subtraction from underflowing on a name shorter than the
    // suffix.
    if (std::string_view(key).ends_with(kBundleSuffix))
        key.erase(key.size() - kBundleSuffix.size());
    return key;
}

void LuaLoader::AddBundle(const std::string& bundleName) {
    // The path is lower-cased too, so on a case-sensitive file system the bundle files need
    // lower-case names.
    std::string relative = engine::text::Lower(bundleName);
    std::string path = DataRoot() + relative;
    if (!IsFile(path)) {
        path = engine::AppFolders::PersistentDataPath() + "/" + relative;
        if (!IsFile(path))
            return;
    }
    auto bytes = ReadWholeFile(path);
    if (!bytes)
        return;
    std::string key = KeyOfBundleName(bundleName);
    engine::AssetBundle* bundle = nullptr;
    auto it = m_bundles.find(key);
    // A handle whose bundle is already gone gives null here, and the file is then loaded as if the
    // key were new.
    if (engine::AssetBundle* old = it != m_bundles.end() ? it->second.Get() : nullptr)
        bundle = Replace(*old, std::move(*bytes));
    else
        bundle = engine::AssetBundle::LoadFromMemory(std::move(*bytes));
    if (bundle)
        m_bundles[key] = engine::Handle<engine::AssetBundle>(bundle);
}

engine::AssetBundle* LuaLoader::Replace(engine::AssetBundle& old, std::vector<uint8_t> bytes) {
    // The world holds one bundle per name, so a new copy of the same bundle loads only once the old
    // one is gone; the old one goes only once the new bytes are known to load (a damaged file or a
    // clash with another bundle keeps the old registration).
    std::vector<engine::AssetBundle*> before = engine::AssetBundle::GetAllLoadedAssetBundles();
    // Loads a copy, because the original bytes are needed again below when the answer is the old
    // bundle itself.
    engine::AssetBundle* probe = engine::AssetBundle::LoadFromMemoryOrLoaded(std::vector<uint8_t>(bytes));
    if (!probe)
        return nullptr;
    if (probe != &old) {
        // Being in the earlier snapshot shows that the probe was loaded before this call and
        // belongs to someone else, so it must not be unloaded or registered here.
        if (std::ranges::find(before, probe) != before.end()) {
            engine::Log::Error("LuaLoader: cannot register the Lua bundle: another asset bundle named '" +
                               probe->Name() + "' is already loaded");
            return nullptr;
        }
        old.Unload(true); // a new bundle under another name
        return probe;
    }
    // The probe came back as old, so the name is still taken; unloading first frees it for the
    // second load.
    old.Unload(true);
    return engine::AssetBundle::LoadFromMemory(std::move(bytes));
}

std::optional<std::string> LuaLoader::ReadFromBundles(const std::string& fileName) {
    auto it = m_bundles.find(BundleKeyOf(fileName));
    if (it == m_bundles.end())
        return std::nullopt;
    engine::AssetBundle* bundle = it->second.Get();
    if (!bundle)
        return std::nullopt;
    auto* script = bundle->LoadAsset<engine::TextAsset>(AssetNameOf(fileName));
    if (!script)
        return std::nullopt;
    return script->Text();
}

std::optional<std::string> LuaLoader::ReadZipFile(const std::string& fileName) {
    // Tests for presence, not for content: a script with empty text is a hit and ends the search.
    if (auto text = ReadFromBundles(fileName))
        return text;
    std::string key = BundleKeyOf(fileName);
    // This name maps back to the same key in AddBundle: "Comm/Net/Http" asks for
    // "lua/lua_comm_net.shell3d", registered as "lua_comm_net". A live bundle that lacks the
    // script is not loaded again.
    if (!HasBundle(key))
        AddBundle(std::string(kBundleFolder) + key + std::string(kBundleSuffix));
    return ReadFromBundles(fileName);
}

std::optional<std::string> LuaLoader::ReadFile(const std::string& fileName) {
    return ReadZipFile(fileName);
}

void LuaLoader::AddSearchPath(std::string path) {
    for (const std::string& known : m_searchPaths)
        if (known == path)
            return;
    m_searchPaths.push_back(std::move(path));
}

bool LuaLoader::HasBundle(std::string_view key) const {
    auto it = m_bundles.find(key);
    return it != m_bundles.end() && it->second.IsAlive();
}

std::vector<std::string> LuaLoader::BundleKeys() const {
    std::vector<std::string> keys;
    for (auto& [key, bundle] : m_bundles)
        if (bundle.IsAlive())
            keys.push_back(key);
    return keys;
}

// Leaves both containers empty, so the destructor can run it again after an explicit call.
void LuaLoader::Dispose() {
    m_searchPaths.clear();
    for (auto& [key, bundle] : m_bundles)
        if (engine::AssetBundle* b = bundle.Get())
            b->Unload(true);
    m_bundles.clear();
}

} // namespace shell
