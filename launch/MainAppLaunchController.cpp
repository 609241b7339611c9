/*
 * Drives the launch from the first screen setup to the activation of the script host.
 * LaunchRoutine prepares the screen and starts the extraction, whose end leads to the network
 * check and then to the update. A timer holding the rest of the time budget runs against that
 * chain. The paths meet in StartLua, which m_luaStarting lets through once; it sends the report
 * and then switches luaCom on. BarTo moves the progress bar and, when given a next step, runs it
 * once the bar has arrived.
 */
#include "launch/MainAppLaunchController.h"

#include "assets/AssetBundleManager.h"
#include "assets/AudioManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/io/WallClock.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UiTweens.h"
#include "launch/LaunchReport.h"
#include "platform/AnalyticsSDKScript.h"
#include "platform/InternalSDKManagerScript.h"
#include "platform/PluginManager.h"
#include "scripting/LuaManager.h"
#include "storage/SQLite.h"
#include "update/AppConst.h"
#include "update/AppUpdateAndDownloader.h"

#include <chrono>
#include <exception>

namespace shell {

SHELL_DEFINE_TYPE(MainAppLaunchController) {
    type.Field("luaCom", &MainAppLaunchController::luaCom);
    type.Field("loadingBarGroup", &MainAppLaunchController::loadingBarGroup);
    type.Field("loadingslider", &MainAppLaunchController::loadingslider);
    type.Field("currentTicks", &MainAppLaunchController::currentTicks);
    type.Field("isTimeUp", &MainAppLaunchController::isTimeUp);
    type.Field("isNetAvailable", &MainAppLaunchController::isNetAvailable);
    type.Field("unzipTime", &MainAppLaunchController::unzipTime);
    type.Field("update_status", &MainAppLaunchController::update_status);
    type.Field("need_update", &MainAppLaunchController::need_update);
}

namespace {

constexpr const char* kTable = "mainapp";
constexpr const char* kMusicBundle = "mainapp/mainapp_bgm.shell3d";

bool IsChinese(engine::SystemLanguage language) {
    using L = engine::SystemLanguage;
    return language == L::ChineseSimplified || language == L::ChineseTraditional || language == L::Chinese;
}

// A child missing from the slider is skipped without notice.
void SetChildActive(engine::Slider& slider, const char* name, bool active) {
    if (engine::Transform* child = slider.transform().Find(name))
        child->gameObject().SetActive(active);
}

// A free function without captured state, so the bundle may arrive after the controller is gone. A
// null bundle means no music.
void PlayLaunchMusic(engine::AssetBundle* bundle) {
    if (!bundle)
        return;
    if (auto* clip = bundle->LoadAsset<engine::AudioClip>("bgm" + std::to_string(1)))
        AudioManager::Instance()->PlayBgMusic(clip, true);
}

// A stored text, or the fallback when the store cannot be read.
std::string StoredText(const char* key, const char* fallback) {
    try {
        // The fallback covers two cases: a read without a value here, and a read that throws
        // below.
        return SQLite::Instance().GetValue(kTable, key, fallback).value_or(fallback);
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("MainAppLaunchController: ") + e.what());
        return fallback;
    }
}

} // namespace

void MainAppLaunchController::Start() {
    engine::StartRoutine(*this, LaunchRoutine());
}

void MainAppLaunchController::OnDestroy() {
    // The timer's callback holds a bare this, so it must not fire after destruction.
    if (timer)
        engine::World::Current().Timers().Cancel(timer);
    // StartLua has already cleared the callbacks once m_luaStarting is set, so handlers found
    // after that are not this controller's and stay.
    if (AppUpdateAndDownloader* downloader = AppUpdateAndDownloader::InstanceOrNull();
        downloader && !m_luaStarting)
        ClearDownloaderCallbacks();
}

engine::Routine MainAppLaunchController::LaunchRoutine() {
    const engine::SystemLanguage language = engine::Device::Language();
    if (IsChinese(language) && loadingslider) {
        SetChildActive(*loadingslider.Get(), "loading1", false);
        SetChildActive(*loadingslider.Get(), "loading2", true);
    }
    engine::Log::Info(std::string("ZRB>>>TestGetLocalization: Language = ") +
                      engine::SystemLanguageName(language));
    PluginManager::Instance()->supportLocalization = true;

    if (auto* canvas = gameObject().GetComponent<engine::Canvas>())
        canvas->worldCamera = engine::Handle<engine::Camera>(engine::Camera::Main());
    if (engine::CanvasGroup* group = loadingBarGroup.Get()) {
        group->gameObject().SetActive(true);
        // The group is active but invisible until InitSubApp fades it in from 0.
        group->alpha = 0.0f;
    }
    const int width = engine::Device::ScreenWidth();
    // Selects very tall screens: 2340 / 1080 is about 2.17 and gets the other reference
    // resolution, 1920 / 1080 is about 1.78 and does not. The cast avoids an integer division.
    if (width > 0 && static_cast<double>(engine::Device::ScreenHeight()) / width > 1.95)
        if (auto* scaler = gameObject().GetComponent<engine::CanvasScaler>())
            scaler->referenceResolution = {720.0f, 1280.0f};
    co_await engine::WaitForSeconds(0.1f);

    AssetBundleManager::Instance()->LoadAsset(kMusicBundle, PlayLaunchMusic);
    InitSubApp();
}

void MainAppLaunchController::InitSubApp() {
    if (engine::CanvasGroup* group = loadingBarGroup.Get())
        engine::DOFade(*group, 1.0f, 0.25f);
    AppUpdateAndDownloader* downloader = AppUpdateAndDownloader::Instance();
    // The extraction owns the bar from 0.2 to 0.4, so a progress of 0.5 puts it at 0.3. The
    // handlers must be set before InitSubApp starts the work.
    downloader->OnProgress = [this](float p) { BarTo(0.2f + 0.2f * p, 0.15f); };
    downloader->OnComplete = [this](const std::string&) { SubAppsCopied(); };
    downloader->InitSubApp();
}

int64_t MainAppLaunchController::LaunchStart(int64_t fallback) const {
    try {
        return SQLite::Instance().GetValue(kTable, "home_loading_start_time", fallback);
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("MainAppLaunchController: ") + e.what());
        return fallback;
    }
}

void MainAppLaunchController::SubAppsCopied() {
    // The extraction's handlers have served; the update sets its own.
    ClearDownloaderCallbacks();
    engine::Log::Warning("Copy Sub Finish");
    // Kept as a field because StartLuaRoutine uses it as the fallback start time.
    currentTicks = engine::WallClock::NowMs();
    // Milliseconds become whole seconds, rounded down: 4200 gives 4. If the store cannot be read,
    // the start equals currentTicks and the result is 0.
    unzipTime = (currentTicks - LaunchStart(currentTicks)) / 1000;
    PluginManager::Instance()->analyticsPlugin()->SendEvent("unzip_finish",
                                                            {{"time_spent", std::to_string(unzipTime)}});
    const int64_t timeOut = AppConst::timeOut();
    // With no budget left there is neither a network check nor an update, and the script host
    // starts at once.
    if (unzipTime >= timeOut) {
        StartLua();
        return;
    }
    // The timer gets only the remainder, converted to milliseconds: a budget of 20 seconds with 12
    // used leaves 8000.
    timer = engine::World::Current().Timers().Start(std::chrono::milliseconds((timeOut - unzipTime) * 1000),
                                                    [this] { TimerUp(); });
    engine::Log::Info("^^^Start Timer 30s");
    InitLoad();
}

void MainAppLaunchController::InitLoad() {
    AppConst::UpdateMode = true;
    PluginManager* plugins = PluginManager::Instance();
    AppConst::DebugMode = plugins->internalSDk()->isTestMode();
    // The answer can come after the controller is destroyed, so the callback holds a handle and
    // not this.
    engine::Handle<MainAppLaunchController> self(this);
    plugins->AddNetworkCheckCallBack([self](const std::string&) {
        if (MainAppLaunchController* controller = self.Get())
            controller->NetworkAnswered();
    });
}

void MainAppLaunchController::NetworkAnswered() {
    // One answer counts, and none once the budget ran out or the script host's start began.
    if (m_networkAnswered || isTimeUp || m_luaStarting)
        return;
    m_networkAnswered = true;
    engine::Log::Info("Network is OK");
    // Being offline is no failure: the bar runs on to 0.8 and the launch continues without an
    // update.
    if (!PluginManager::netAvailable()) {
        isNetAvailable = false;
        BarTo(0.8f, 0.1f, &MainAppLaunchController::StartLua);
        return;
    }
    AppUpdateAndDownloader* downloader = AppUpdateAndDownloader::Instance();
    // The update's share of the bar is 0.4 to 0.6, following on from the extraction's.
    downloader->OnProgress = [this](float p) { BarTo(0.4f + 0.2f * p, 0.1f); };
    downloader->OnComplete = [this](const std::string&) { UpdateCompleted(); };
    downloader->OnNoUpdate = [this] { NothingToUpdate(); };
    downloader->OnFail = [this](const std::string&) { UpdateFailed(); };
    try {
        // Resets the stored state before the update begins. A store that cannot be written is
        // logged and does not stop the launch.
        SQLite::Instance().SetValue(kTable, "need_update", "none");
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("MainAppLaunchController: ") + e.what());
    }
    downloader->UpdateGame(AppUpdateAndDownloader::MAINAPP, -1);
}

// A finished update asks for another pass. The loop ends when the downloader reports that nothing
// is left or that it failed, or when the budget runs out.
void MainAppLaunchController::UpdateCompleted() {
    need_update = "yes";
    AppUpdateAndDownloader::Instance()->UpdateGame(AppUpdateAndDownloader::MAINAPP, -1);
}

void MainAppLaunchController::NothingToUpdate() {
    ClearDownloaderCallbacks();
    engine::Log::Info("MainAppLauch 更新完成");
    // Keeps the "yes" of an earlier pass, since the final "nothing to update" also follows a
    // successful update.
    if (need_update != "yes")
        need_update = "no";
    BarTo(0.6f, 0.1f, &MainAppLaunchController::StartLua);
}

void MainAppLaunchController::UpdateFailed() {
    // The callbacks go first, so nothing the cancelled download reports can come back here.
    ClearDownloaderCallbacks();
    AppUpdateAndDownloader::Instance()->CancelDownload();
    engine::Log::Info("MainAppLauch 更新失败");
    BarTo(0.6f, 0.1f, &MainAppLaunchController::StartLua);
    update_status = "failed";
    need_update = "yes";
}

void MainAppLaunchController::TimerUp() {
    // The timer has fired, so its id is forgotten and nobody cancels it later.
    timer = 0;
    if (m_luaStarting)
        return;
    engine::Log::Info("^^^timer up");
    isTimeUp = true;
    // The budget decides from here: no later update report may start the script host another way.
    ClearDownloaderCallbacks();
    BarTo(0.8f, 0.1f, &MainAppLaunchController::BudgetSpent);
}

void MainAppLaunchController::BudgetSpent() {
    // Together with isTimeUp, this makes the report give update_status as "timeout" when the file
    // list had arrived.
    need_update = "yes";
    AppUpdateAndDownloader::Instance()->CancelDownload();
    engine::Log::Info("^^^DelayShow1-5:");
    StartLua();
}

void MainAppLaunchController::BarTo(float value, float seconds, void (MainAppLaunchController::*then)()) {
    engine::Slider* slider = loadingslider.Get();
    // Without a slider the next step must still run, or the launch would stop here; it then runs
    // immediately, inside this call.
    if (!slider) {
        if (then)
            (this->*then)();
        return;
    }
    // Only one tween may drive the slider, so a newer target replaces the one still under way.
    engine::Tween::KillTweensOf(slider, false);
    engine::Tween tween = engine::DOValue(*slider, value, seconds);
    if (then) {
        engine::Handle<MainAppLaunchController> self(this);
        tween.OnComplete([self, then] {
            if (MainAppLaunchController* controller = self.Get())
                (controller->*then)();
        });
    }
}

// Uses InstanceOrNull because it is also reached from OnDestroy, when the downloader may no longer
// exist.
void MainAppLaunchController::ClearDownloaderCallbacks() {
    if (AppUpdateAndDownloader* downloader = AppUpdateAndDownloader::InstanceOrNull()) {
        downloader->OnProgress = nullptr;
        downloader->OnComplete = nullptr;
        downloader->OnNoUpdate = nullptr;
        downloader->OnFail = nullptr;
    }
}

void MainAppLaunchController::StartLua() {
    // Timer, network answer and update can each lead here, and only the first call passes.
    if (m_luaStarting)
        return;
    m_luaStarting = true;
    // The launch is over: nothing of the update may call back into it.
    ClearDownloaderCallbacks();
    engine::StartRoutine(*this, StartLuaRoutine());
}

engine::Routine MainAppLaunchController::StartLuaRoutine() {
    // Stops the budget timer when the launch finished early; after TimerUp the id is already 0.
    if (timer) {
        engine::World::Current().Timers().Cancel(timer);
        timer = 0;
    }
    engine::Log::Info("^^^Stop Timer");
    const int64_t start = LaunchStart(currentTicks);
    LaunchOutcome outcome;
    outcome.unzipTime = unzipTime;
    outcome.timeOut = AppConst::timeOut();
    outcome.isNetAvailable = isNetAvailable;
    outcome.isTimeUp = isTimeUp;
    outcome.need_update = need_update;
    outcome.update_status = update_status;
    // Past the budget, the remaining fields keep their defaults, as the report then uses only the
    // extraction time.
    if (unzipTime <= outcome.timeOut) {
        outcome.secondsSpent = (engine::WallClock::NowMs() - start) / 1000;
        engine::Log::Info("^^^Spend Timer:" + std::to_string(outcome.secondsSpent));
        // The stored list state is read only when the network was available, the one case in which
        // the report uses it.
        if (isNetAvailable)
            outcome.mainapptxt = StoredText("mainapptxt", "failed");
    }
    PluginManager::Instance()->analyticsPlugin()->SendEvent("resource_loading_finish",
                                                            ResourceLoadingFinishData(outcome));
    co_await engine::WaitForEndOfFrame();
    // An existing script host is closed before its object is destroyed. The waits that follow put
    // its removal and the activation of luaCom in different frames.
    if (LuaManager* lua = LuaManager::InstanceOrNull()) {
        lua->Close();
        engine::World::Current().Destroy(&lua->gameObject());
    }
    co_await engine::WaitForEndOfFrame();
    co_await engine::WaitForSeconds(1.0f);
    if (engine::GameObject* host = luaCom.Get())
        host->SetActive(true);
}

} // namespace shell
