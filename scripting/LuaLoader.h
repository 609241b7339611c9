// The app's script loader: scripts are read out of the Lua asset bundles under "lua/" in the data
// root (bundle mode is always on; scripts are never read as loose files). It owns the bundles it
// registered, by key, and unloads them with the scripts built from them when disposed. Owned by the
// Lua manager; main thread.
//
// Naming: the bundle file "lua/<key>.shell3d" (relative to the data root) is registered under <key>
// in lower case. The script "F/N" is read from the bundle "lua_" + F (lower case, "/" as "_"), a script
// without folder from the bundle "lua"; inside it the script is the text asset N (+ ".lua" unless N
// ends in ".lua") + ".bytes".
#pragma once

#include "engine/bundle/AssetBundle.h"
#include "engine/core/Object.h"
#include "engine/script/ScriptLoader.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

class LuaLoader final : public engine::script::ScriptLoader {
public:
    LuaLoader() = default;
    ~LuaLoader() override;
    LuaLoader(const LuaLoader&) = delete;
    LuaLoader& operator=(const LuaLoader&) = delete;

    // The data root: the persistent data folder on a device, the streaming-assets folder elsewhere,
    // each followed by "/".
    static std::string DataRoot();

    // Registers one Lua bundle ("lua/lua_comm.shell3d"): looked for under the data root, then in the
    // persistent data folder; a missing file is skipped without a message, an unreadable one is
    // logged by the bundle loader. A later registration under the same key replaces the earlier one
    // once the new file has loaded; when it does not load, the earlier one stays registered.
    void AddBundle(const std::string& bundleName);
    // The script's text from the registered bundles; on a miss, registers the bundle of the script's
    // folder if none is registered under its key, and asks again.
    std::optional<std::string> ReadZipFile(const std::string& fileName);
    // ScriptLoader: what require, dofile and the manager's DoFile read (bundle mode: ReadZipFile).
    std::optional<std::string> ReadFile(const std::string& fileName) override;

    // Folders for loose-file lookups (kept for the record; bundle mode never makes such a lookup).
    void AddSearchPath(std::string path);
    const std::vector<std::string>& SearchPaths() const { return m_searchPaths; }
    bool BundleMode() const { return true; }

    bool HasBundle(std::string_view key) const;
    // Keys of the live registered bundles, sorted.
    std::vector<std::string> BundleKeys() const;

    // Clears the search paths and unloads every registered bundle with the objects loaded from it.
    void Dispose();

    // The naming rule: "Sub/Game/Play.lua" -> "lua_sub_game" and "Play.lua.bytes"; "Main" -> "lua"
    // and "Main.lua.bytes"; "lua/Lua_Comm.shell3d" -> "lua_comm".
    static std::string BundleKeyOf(std::string_view fileName);
    static std::string AssetNameOf(std::string_view fileName);
    static std::string KeyOfBundleName(std::string_view bundleName);

private:
    // Loads the bytes in place of old (unloaded with its objects on success); null, old kept, when
    // they do not load.
    engine::AssetBundle* Replace(engine::AssetBundle& old, std::vector<uint8_t> bytes);
    // The base lookup: the registered bundles by the naming rule.
    std::optional<std::string> ReadFromBundles(const std::string& fileName);

    std::map<std::string, engine::Handle<engine::AssetBundle>, std::less<>> m_bundles;
    std::vector<std::string> m_searchPaths;
};

} // namespace shell
