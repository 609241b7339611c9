// The app's folders: the read-only app package with its streaming assets, the persistent data folder
// and the temporary cache. Set once at start by the player (or a test) before other threads run;
// read from any thread afterwards. Paths are returned without a trailing slash.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class AppFolders {
public:
    // The app package folder (default: the current working folder).
    static const std::string& PackagePath();
    // The package's "StreamingAssets" folder.
    static std::string StreamingAssetsPath();
    // Where the app keeps its data (default: DefaultPersistentDataPath(AppKey())).
    static const std::string& PersistentDataPath();
    // Where the app keeps files it can lose (default: DefaultTemporaryCachePath(AppKey())).
    static const std::string& TemporaryCachePath();
    // The key that names the default data and cache folders (default "shell").
    static const std::string& AppKey();

    static void SetPackagePath(std::string_view path);
    static void SetPersistentDataPath(std::string_view path);
    static void SetTemporaryCachePath(std::string_view path);
    // Also moves the data and cache folders to the new key's defaults unless they were set explicitly.
    static void SetAppKey(std::string_view appKey);
    // Forgets every setting (tests).
    static void Reset();

    // $XDG_DATA_HOME (or ~/.local/share) + "/" + appKey. The home folder is $HOME, else the user's
    // entry in the password database; with neither (or a relative one) the folders go under
    // /tmp/shell-<uid>/ and a warning says so (never under the file-system root).
    static std::string DefaultPersistentDataPath(std::string_view appKey);
    // $XDG_CACHE_HOME (or ~/.cache) + "/" + appKey.
    static std::string DefaultTemporaryCachePath(std::string_view appKey);

    // Where a path a script gives for a file it writes or deletes lands: a relative path is taken
    // from the persistent data folder; the result (normalised, "..", "." resolved) must lie inside
    // the data or the cache folder. nullopt and the reason otherwise.
    static std::optional<std::string> ResolveOutputPath(std::string_view path, std::string& error);
};

} // namespace engine
