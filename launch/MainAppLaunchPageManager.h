// MainAppLaunchPageManager: the first scene's start. It makes sure the native message receiver
// exists, reads "config.json" from the app package into the configuration, records the launch start
// time ("home_loading_start_time" in table "mainapp"), has the main app's built-in packages
// extracted, and then shows the launch screen "Launch" from its bundle. Main thread.
// Depends on launch, platform, storage, scripting, assets, update.
#pragma once

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

#include <string>

namespace engine {
class AssetBundle;
}

namespace shell {

class MainAppLaunchPageManager final : public engine::Behaviour {
    SHELL_OBJECT(MainAppLaunchPageManager, engine::Behaviour)
public:
    static constexpr const char* kLaunchBundle = "mainapp/mainapp_launchpage_assets.shell3d";

    void Awake() override;
    void Start() override;
    unsigned UpdateMask() const override { return 0; }

private:
    engine::Routine StartRoutine();
    // The extraction's OnComplete: closes a previous script host and shows "Launch".
    void EnterGame(const std::string& app);
    static void ShowLaunchScreen(engine::AssetBundle* bundle);
};

} // namespace shell
