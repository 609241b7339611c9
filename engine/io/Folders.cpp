// App folder settings: plain process-wide strings, defaulted from the XDG base directories.
#include "engine/io/Folders.h"

#include <cstdlib>
#include <filesystem>

namespace engine {
namespace {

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

std::string WithoutTrailingSlash(std::string_view path) {
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    return std::string(path);
}

// An XDG base folder: the variable when it holds an absolute path, else $HOME + fallback.
std::string BaseFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/')
        return WithoutTrailingSlash(value);
    const char* home = std::getenv("HOME");
    std::string base = home && home[0] ? WithoutTrailingSlash(home) : std::string();
    return base + fallback;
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
    State().package = WithoutTrailingSlash(path);
}

void AppFolders::SetPersistentDataPath(std::string_view path) {
    State().data = WithoutTrailingSlash(path);
    State().dataSet = true;
}

void AppFolders::SetTemporaryCachePath(std::string_view path) {
    State().cache = WithoutTrailingSlash(path);
    State().cacheSet = true;
}

void AppFolders::SetAppKey(std::string_view appKey) {
    FolderState& state = State();
    state.appKey = std::string(appKey);
    if (!state.dataSet)
        state.data = DefaultPersistentDataPath(appKey);
    if (!state.cacheSet)
        state.cache = DefaultTemporaryCachePath(appKey);
}

void AppFolders::Reset() {
    State() = MakeDefaults();
}

std::string AppFolders::DefaultPersistentDataPath(std::string_view appKey) {
    return BaseFolder("XDG_DATA_HOME", "/.local/share") + "/" + std::string(appKey);
}

std::string AppFolders::DefaultTemporaryCachePath(std::string_view appKey) {
    return BaseFolder("XDG_CACHE_HOME", "/.cache") + "/" + std::string(appKey);
}

} // namespace engine
