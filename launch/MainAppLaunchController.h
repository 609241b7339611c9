// MainAppLaunchController: drives the launch screen from its first frame to the start of the script
// host: bar artwork for the language and the screen shape, the launch music, the built-in sub-apps'
// extraction, the time budget (AppConst.timeOut seconds from "home_loading_start_time"), the network
// answer, the main app's update, the "resource_loading_finish" report, and finally activating
// luaCom. Whatever happens the launch ends, once, in the script host being started. Owns its budget
// timer; everything runs on the main loop (the timer's handler is delivered there).
// Depends on launch, platform, storage, scripting, assets, update.
#pragma once

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "engine/threads/TimerService.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"

#include <cstdint>
#include <string>

namespace shell {

class MainAppLaunchController final : public engine::Behaviour {
    SHELL_OBJECT(MainAppLaunchController, engine::Behaviour)
public:
    // Inactive object whose activation starts the script host.
    engine::Handle<engine::GameObject> luaCom;
    engine::Handle<engine::CanvasGroup> loadingBarGroup;
    // The loading bar, 0 to 1, with the children "loading1" (default) and "loading2" (Chinese).
    engine::Handle<engine::Slider> loadingslider;
    // The time-budget timer (0: none).
    engine::TimerService::TimerId timer = 0;
    int64_t currentTicks = 0; // ms since 1970 UTC at the end of the built-in extraction
    bool isTimeUp = false;
    bool isNetAvailable = true;
    int64_t unzipTime = 20;
    std::string update_status = "success";
    std::string need_update = "none";

    void Start() override;
    void OnDestroy() override;
    unsigned UpdateMask() const override { return 0; }

    // The launch's steps, public for scripts and tests.
    void InitSubApp();
    void InitLoad();
    void TimerUp();
    void StartLua();

private:
    engine::Routine LaunchRoutine();
    engine::Routine StartLuaRoutine();
    void SubAppsCopied();
    void NetworkAnswered();
    void UpdateCompleted();
    void NothingToUpdate();
    void UpdateFailed();
    void BudgetSpent();
    // Kills the bar's tweens without completing them, then tweens it to value in seconds; then,
    // if given, runs `then` (which a later bar tween cancels).
    void BarTo(float value, float seconds, void (MainAppLaunchController::*then)() = nullptr);
    void ClearDownloaderCallbacks();
    int64_t LaunchStart(int64_t fallback) const;

    bool m_networkAnswered = false;
    bool m_luaStarting = false;
};

} // namespace shell
