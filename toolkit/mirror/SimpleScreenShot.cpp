// Screen capture calls and the confinement of their files.
#include "toolkit/mirror/SimpleScreenShot.h"

#include "engine/core/TypeInfo.h"
#include "engine/io/Folders.h"
#include "engine/log/Log.h"
#include "engine/render/ScreenCapture.h"

#include <filesystem>

namespace shell {

// Forwards three kinds of screen capture to the engine and confines the one that writes a file.
// CaptureScreenshot sends its name through ResolveScreenshotPath and continues only with the
// normalized path that comes back. The two texture captures pass straight through, and the
// component keeps no state.
SHELL_DEFINE_TYPE(SimpleScreenShot) {}

namespace {

// Compares whole path elements, so /data/app2 does not count as inside /data/app. The caller must
// pass a normalized path.
bool Inside(const std::filesystem::path& path, const std::string& folder) {
    // An empty root would be a prefix of any path, so a folder that is not set must match nothing.
    if (folder.empty())
        return false;
    std::filesystem::path root = std::filesystem::path(folder).lexically_normal();
    auto [rootEnd, pathAt] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    // A trailing separator of the root leaves an empty last element.
    return rootEnd == root.end() || (std::next(rootEnd) == root.end() && rootEnd->empty());
}

} // namespace

std::optional<std::string> SimpleScreenShot::ResolveScreenshotPath(const std::string& fileName) {
    if (fileName.empty())
        return std::nullopt;
    std::filesystem::path path(fileName);
    if (path.is_relative())
        path = std::filesystem::path(engine::AppFolders::PersistentDataPath()) / path;
    // Must come before the folder test, as it resolves "..": with the data folder /data/app,
    // "shots/../../a.png" becomes /data/a.png, which is not inside it.
    path = path.lexically_normal();
    // A name ending in a separator, such as "shots/", names no file.
    if (!path.has_filename())
        return std::nullopt;
    if (Inside(path, engine::AppFolders::PersistentDataPath()) ||
        Inside(path, engine::AppFolders::TemporaryCachePath()))
        return path.string();
    return std::nullopt;
}

bool SimpleScreenShot::CaptureScreenshot(const std::string& fileName) {
    std::optional<std::string> path = ResolveScreenshotPath(fileName);
    if (!path) {
        engine::Log::Error("SimpleScreenShot: refused to write a screenshot to '" + fileName +
                           "': screenshots are written inside the persistent data folder.");
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(*path).parent_path(), error);
    engine::ScreenCapture::CaptureScreenshot(*path);
    return true;
}

engine::Texture2D* SimpleScreenShot::CaptureScreenshotAsTexture() {
    return engine::ScreenCapture::CaptureScreenshotAsTexture();
}

void SimpleScreenShot::CaptureScreenshotIntoRenderTexture(engine::RenderTexture* renderTexture) {
    engine::ScreenCapture::CaptureScreenshotIntoRenderTexture(renderTexture);
}

} // namespace shell
