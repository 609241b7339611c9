// App folder settings: plain process-wide strings, defaulted from the XDG base directories.
#include "engine/io/Folders.h"

#include "engine/log/Log.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace engine {
namespace {

// Holds the app's package, data and cache folders for the whole process and decides where output
// files may go. The state is built on first use from the working directory, the environment and a
// default key, and the setters then replace parts of it. The two flags record which folders were
// given explicitly, so a later change of key recomputes just the others. ResolveOutputPath relies
// on the data and cache folders being normalised and absolute when it tests whether a path lies
// inside them.
struct FolderState {
    std::string appKey = "shell";
    std::string package;
    std::string data;
    std::string cache;
    bool dataSet = false;
    bool cacheSet = false;
};

std::string CurrentFolder() {
    std::error_code error;
    auto path = std::filesystem::current_path(error);
    return error ? std::string(".") : path.string();
}

// Runs while the static in State() is being initialised, so nothing called from here may use
// State(): re-entering that initialisation is undefined behaviour. That is why the default path
// functions take the key as a parameter.
FolderState MakeDefaults() {
    FolderState state;
    state.package = CurrentFolder();
    state.data = AppFolders::DefaultPersistentDataPath(state.appKey);
    state.cache = AppFolders::DefaultTemporaryCachePath(state.appKey);
    return state;
}

FolderState& State() {
    static FolderState state = MakeDefaults();
    return state;
}

// Stops at one character so that the root "/" survives; "/data//" becomes "/data".
std::string WithoutTrailingSlash(std::string_view path) {
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    return std::string(path);
}

// Folders are kept absolute: they become file URLs and are compared as prefixes, which a relative
// path (resolved against whatever the working directory is at the time) would break.
std::string AbsoluteFolder(std::string_view path) {
    // Empty stays empty instead of turning into the working directory, and Inside treats an empty
    // folder as containing nothing.
    if (path.empty())
        return {};
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(path), ec);
    // With a working directory of /home/app, "out/../data/" becomes "/home/app/data".
    return WithoutTrailingSlash(ec ? std::string(path) : absolute.lexically_normal().string());
}

// $HOME, else the password database's home of the user, else a per-user folder in /tmp.
std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return WithoutTrailingSlash(home);
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/')
        return WithoutTrailingSlash(entry->pw_dir);
    std::string fallback = "/tmp/shell-" + std::to_string(::getuid());
    Log::Warning("AppFolders: no home folder (HOME is unset or relative and the user has none); using '" +
                 fallback + "'. Set HOME or XDG_DATA_HOME and XDG_CACHE_HOME, or give the folders.");
    return fallback;
}

// An XDG base folder: the variable when it holds an absolute path, else the home folder + fallback.
std::string BaseFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/')
        return WithoutTrailingSlash(value);
    // The fallback starts with a slash, so /home/app and "/.cache" join to "/home/app/.cache".
    return HomeFolder() + fallback;
}

// Compares whole path components, so "/data/app2" is not inside "/data/app" although the text is a
// prefix. The path must already be normalised, or a ".." in it would still match.
bool Inside(const std::filesystem::path& path, const std::string& folder) {
    if (folder.empty())
        return false;
    std::filesystem::path base = std::filesystem::path(folder).lexically_normal();
    auto [end, rest] = std::mismatch(base.begin(), base.end(), path.begin(), path.end());
    // A folder written with a trailing slash ends in an empty component, which may go unmatched.
    return end == base.end() || (std::next(end) == base.end() && end->empty()); // base or below it
}

} // namespace

const std::string& AppFolders::PackagePath() {
    return State().package;
}

std::string AppFolders::StreamingAssetsPath() {
    return State().package + "/StreamingAssets";
}

const std::string& AppFolders::PersistentDataPath() {
    return State().data;
}

const std::string& AppFolders::TemporaryCachePath() {
    return State().cache;
}

const std::string& AppFolders::AppKey() {
    return State().appKey;
}

void AppFolders::SetPackagePath(std::string_view path) {
    State().package = AbsoluteFolder(path);
}

// Sets the flag even for an empty path, so SetAppKey will not bring the default back; Reset does.
void AppFolders::SetPersistentDataPath(std::string_view path) {
    State().data = AbsoluteFolder(path);
    State().dataSet = true;
}

void AppFolders::SetTemporaryCachePath(std::string_view path) {
    State().cache = AbsoluteFolder(path);
    State().cacheSet = true;
}

// Call order with the folder setters does not matter: explicit folders are kept and the others
// follow the new key.
void AppFolders::SetAppKey(std::string_view appKey) {
    FolderState& state = State();
    state.appKey = std::string(appKey);
    if (!state.dataSet)
        state.data = DefaultPersistentDataPath(appKey);
    if (!state.cacheSet)
        state.cache = DefaultTemporaryCachePath(appKey);
}

// Reads the working directory and environment again, and also clears the flags and restores the
// default key.
void AppFolders::Reset() {
    State() = MakeDefaults();
}

std::string AppFolders::DefaultPersistentDataPath(std::string_view appKey) {
    return BaseFolder("XDG_DATA_HOME", "/.local/share") + "/" + std::string(appKey);
}

std::string AppFolders::DefaultTemporaryCachePath(std::string_view appKey) {
    return BaseFolder("XDG_CACHE_HOME", "/.cache") + "/" + std::string(appKey);
}

std::optional<std::string> AppFolders::ResolveOutputPath(std::string_view path, std::string& error) {
    // System calls stop at a NUL, so the file opened would differ from the path checked here.
    if (path.empty() || path.find('\0') != std::string_view::npos) {
        error = "the path is empty or holds a NUL character";
        return std::nullopt;
    }
    std::filesystem::path given(path);
    // Relative paths start at the data folder. Normalising must come before the check: with data
    // in /d/app, "logs/../../x" becomes "/d/x" and is refused unless the cache folder contains it.
    std::filesystem::path full =
        (given.is_absolute() ? given : std::filesystem::path(PersistentDataPath()) / given)
            .lexically_normal();
    if (!Inside(full, PersistentDataPath()) && !Inside(full, TemporaryCachePath())) {
        error = "the path '" + std::string(path) + "' leads outside the app's data and cache folders";
        return std::nullopt;
    }
    return full.string();
}

} // namespace engine
