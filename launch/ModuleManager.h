// ModuleManager: which module (screen) of the app the user is in. Each change is reported to
// analytics as a screen event and may start an interstitial on the way in. Singleton on its
// persistent object; main thread. Depends on engine/core and platform (PluginManager).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Singleton.h"

#include <string>

namespace shell {

class ModuleManager final : public engine::Behaviour, public engine::Singleton<ModuleManager> {
    SHELL_OBJECT(ModuleManager, engine::Behaviour)
public:
    std::string currentModuleName;

    // Entering the module already current does nothing and returns false. Otherwise records and
    // reports it; with isShowAd, and once the active scene's build index has reached
    // showBannerSceneIdx, asks for one interstitial and returns whether it was shown.
    bool EnterModule(const std::string& moduleName, bool isShowAd);

    void Awake() override;
    unsigned UpdateMask() const override { return 0; }
};

} // namespace shell
