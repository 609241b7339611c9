// The plugin manager's non-advertising callback messages: network and user-data readiness, restored
// user data, news and rating views, microphone status, sharing, saved and picked images,
// permissions and upgrades. Handlers here are not guarded (a throwing handler is logged by the
// engine's message delivery).
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/render/Texture2D.h"
#include "platform/PluginManager.h"
#include "platform/PluginMessages.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace shell {

// Routes the remaining native messages to script callbacks and to a few view flags. Each name is
// bound to an action that receives the payload as text, and the microphone and picked-image
// messages parse it as JSON before calling anything. Single callbacks are called only when set.
// Network and user-data readiness go through OneShot, which drops its handler after one call
// unless the handler was replaced during that call.
void PluginManager::RegisterCallbackMessages() {
    // A payload that is not a std::string reaches the action as empty text.
    auto on = [this](const char* name, std::function<void(const std::string&)> action) {
        RegisterMessageHandler(name,
                               [action = std::move(action)](const std::any& p) { action(PayloadText(p)); });
    };
    on("OnNetworkIsReady", [this](const std::string& p) { _OnNetworkSuccess.Fire(p); });
    on("OnUserDataIsReady", [this](const std::string& p) { _OnUserSuccess.Fire(p); });
    on("OnRestoreUserDataSuccessfully", [this](const std::string& p) {
        if (OnRestoreUserSuccess)
            OnRestoreUserSuccess(p);
    });
    on("OnRestoreUserDataFailed", [this](const std::string& p) {
        if (OnRestoreUserFail)
            OnRestoreUserFail(p);
    });
    on("NBViewDidShow", [this](const std::string&) { m_newsblastIsShow = true; });
    // All three names end the news view in the same way, so which button was pressed is not kept.
    for (const char* name : {"NBViewDidNotShow", "NBViewDidClickCancel", "viewDidClickOK"})
        on(name, [this](const std::string&) { m_newsblastIsShow = false; });
    on("willShowStoreProductViewController", [this](const std::string&) { m_isShowRate = true; });
    on("dismissedStoreProductViewController", [this](const std::string&) { m_isShowRate = false; });
    on("MicrophoneStatusInfo", [this](const std::string& p) { OnMicrophoneStatusInfo(p); });
    on("OnShareSuccessed", [this](const std::string&) { OnShareDidSuccessed.Invoke(); });
    on("OnShareFailed", [this](const std::string&) { OnShareDidFailed.Invoke(); });
    on("OnSaveImageSuccessed", [this](const std::string&) { OnImageSaveSuccessed.Invoke(); });
    on("OnSaveImageFailed", [this](const std::string&) { OnImageSaveFailed.Invoke(); });
    on("OnPickImageFinished", [this](const std::string& p) { OnPickImageFinished(p); });
    // One callback serves both answers; its first argument tells granted from denied.
    on("onPermissionGranted", [this](const std::string& p) {
        if (OnPermissionAction)
            OnPermissionAction(true, p);
    });
    on("onPermissionDenied", [this](const std::string& p) {
        if (OnPermissionAction)
            OnPermissionAction(false, p);
    });
    on("OnNeedUpgradeVersion", [this](const std::string& p) {
        // Only the exact text "true" counts as yes; "True", "1" and an empty payload all give
        // false.
        if (OnUpgradeAction)
            OnUpgradeAction(p == "true");
    });
}

void PluginManager::OneShot::Fire(const std::string& payload) {
    if (!handler)
        return;
    unsigned calling = stored;
    auto callback = handler; // the handler may replace itself while it runs
    callback(payload);
    // An unchanged `stored` means that no new handler came in during the call, so the used one is
    // cleared. If it went from 3 to 4, the new handler is kept for the next message. Code that
    // sets `handler` must therefore change `stored` too.
    if (stored == calling)
        handler = nullptr;
}

void PluginManager::OnMicrophoneStatusInfo(const std::string& payload) {
    engine::Log::Info("PluginManager>>MicrophoneStatusInfo: " + payload);
    MicrophoneStatus info;
    if (!ReadPayload("MicrophoneStatusInfo", payload, info))
        return;
    engine::Log::Info("PluginManager>>info.volume: " + std::to_string(info.volume));
    // A payload without a state calls no callback; only its volume is logged, which is -100 when
    // that key is missing as well.
    if (info.state.empty())
        return;
    engine::Log::Info("PluginManager>>info.state: " + info.state);
    if (info.state == "OK") {
        if (OnBlowing)
            OnBlowing(info.volume);
    } else if (info.state == "BLOWED") {
        if (OnBlowSuccessfully)
            OnBlowSuccessfully();
    } else {
        engine::Log::Info("PluginManager>>info.error: " + info.error);
        // Any state other than "OK" and "BLOWED" counts as a failure. Checking stops before the
        // callback runs, so a callback that starts it again is not undone.
        StopCheckingMicrophone();
        if (OnBlowFailed)
            OnBlowFailed(info.error);
    }
}

namespace {

std::string CollapseDoubleSlashes(std::string path) {
    // Left to right without overlaps: "///" becomes "//".
    for (size_t at = path.find("//"); at != std::string::npos; at = path.find("//", at + 1))
        path.replace(at, 2, "/");
    return path;
}

// The decoded picture (the decoder's success is not looked at), or null when the file cannot be read.
engine::Texture2D* ReadPicture(const std::string& path) {
    std::error_code ec;
    // The error-code overload reports a failed lookup by returning false instead of throwing, and
    // the open below then decides.
    if (std::filesystem::is_directory(path, ec)) // opens on some systems, but cannot be read
        return nullptr;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return nullptr;
    // An empty file is not treated as unreadable: it goes on to the decoder with zero bytes.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return nullptr;
    auto* texture =
        engine::World::Current().Create<engine::Texture2D>(2, 2, engine::TextureFormat::ARGB32, false);
    texture->LoadImage(bytes);
    return texture;
}

} // namespace

void PluginManager::OnPickImageFinished(const std::string& payload) {
    // An empty payload means no picture: the texture callback gets null and the path callback is
    // not called. A malformed payload, by contrast, calls neither.
    if (payload.empty()) {
        if (OnPickTextureFromAlbum)
            OnPickTextureFromAlbum(nullptr);
        return;
    }
    PickImageFinished picked;
    if (!ReadPayload("OnPickImageFinished", payload, picked))
        return;
    std::string path = CollapseDoubleSlashes(picked.path);
    if (OnPickImageFromAlbum)
        OnPickImageFromAlbum(path);
    // The file is read only when a texture callback is set, after the path callback has run.
    if (OnPickTextureFromAlbum)
        OnPickTextureFromAlbum(ReadPicture(path));
}

} // namespace shell
