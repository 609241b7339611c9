/*
 * Carries the first scene's start through a chain of asynchronous steps, each begun by the end of
 * the one before. A routine waits for the config request, then hands over to the downloader, whose
 * completion callback leads to EnterGame; that closes any old script host and requests the launch
 * bundle, whose own callback creates the screen. The link between the steps is the downloader's
 * OnComplete slot, filled just before InitGame and emptied in EnterGame.
 */
#include "launch/MainAppLaunchPageManager.h"

#include "assets/AssetBundleManager.h"
#include "assets/PathUtil.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/World.h"
#include "engine/io/WallClock.h"
#include "engine/log/Log.h"
#include "engine/net/DownloadHandlerBuffer.h"
#include "engine/net/WebRequest.h"
#include "engine/routine/RoutineScheduler.h"
#include "launch/GlobalManager.h"
#include "launch/GlobalMessageManager.h"
#include "scripting/LuaManager.h"
#include "storage/SQLite.h"
#include "update/AppConst.h"
#include "update/AppUpdateAndDownloader.h"

#include <exception>
#include <memory>

namespace shell {

SHELL_DEFINE_TYPE(MainAppLaunchPageManager) {}

void MainAppLaunchPageManager::Awake() {
    GlobalMessageManager::Instance();
}

void MainAppLaunchPageManager::Start() {
    engine::StartRoutine(*this, StartRoutine());
}

engine::Routine MainAppLaunchPageManager::StartRoutine() {
    {
        // The inner block ends the request and its handler before the extraction begins. Until
        // then the routine's frame keeps the request alive, so the wait condition can hold it by
        // reference.
        engine::WebRequest request(PathUtil::streamingAssetPath() + "config.json",
                                   std::make_unique<engine::DownloadHandlerBuffer>());
        request.SendWebRequest();
        co_await engine::WaitUntil([&request] { return request.IsDone(); });
        // A request that ends in any other result is passed over, and the launch goes on with the
        // configuration as it was.
        if (request.Result() == engine::WebRequestResult::Success) {
            auto* body = static_cast<engine::DownloadHandlerBuffer*>(request.GetDownloadHandler());
            // A text that does not parse keeps the record in force; the launch goes on with it.
            if (engine::JsonResult parsed = AppConst::SetConfig(body->Text()); !parsed)
                engine::Log::Warning("MainAppLaunchPageManager: config.json ignored: " + parsed.error);
        }
    }
    AppUpdateAndDownloader* downloader = AppUpdateAndDownloader::Instance();
    // Set before InitGame, because the end of the extraction is reported through this slot.
    downloader->OnComplete = [this](const std::string& app) { EnterGame(app); };
    // Stored before the extraction starts, so a time budget counted from this value includes it:
    // with 10 seconds allowed, an extraction of 4 leaves 6.
    SQLite::Instance().SetValue("mainapp", "home_loading_start_time", engine::WallClock::NowMs());
    downloader->InitGame();
}

void MainAppLaunchPageManager::EnterGame(const std::string&) {
    engine::Log::Info("======Enter Game========");
    try {
        GlobalManager::Instance()->onAppResume.Clear();
        // InstanceOrNull avoids creating a script host only to close it. The host is closed first,
        // while its object still exists, and then destroyed.
        if (LuaManager* lua = LuaManager::InstanceOrNull()) {
            lua->Close();
            engine::World::Current().Destroy(&lua->gameObject());
        }
    } catch (const std::exception& e) {
        // A standard exception thrown while clearing up is only logged, so the launch screen is
        // still requested below.
        engine::Log::Info(e.what());
    }
    AppUpdateAndDownloader::Instance()->OnComplete = nullptr;
    // The callback captures nothing and calls a static method, so it does not depend on this
    // component still existing when the bundle arrives.
    AssetBundleManager::Instance()->LoadAsset(kLaunchBundle,
                                              [](engine::AssetBundle* bundle) { ShowLaunchScreen(bundle); });
}

void MainAppLaunchPageManager::ShowLaunchScreen(engine::AssetBundle* bundle) {
    // A missing bundle, like a missing "Launch" prefab, ends the chain here without a screen or a
    // log line.
    if (!bundle)
        return;
    if (const auto* launch = bundle->LoadAsset<engine::GameObject>("Launch"))
        engine::Instantiate(*launch);
}

} // namespace shell
