// GlobalManager (settings, the two events, the foreground entry), ModuleManager (currentModuleName,
// EnterModule) and GlobalMessageManager, each with its Instance.
#include "engine/script/ClassBuilder.h"
#include "launch/GlobalManager.h"
#include "launch/GlobalMessageManager.h"
#include "launch/ModuleManager.h"
#include "launch/bindings/LaunchBindings.h"

namespace shell {

// Each Instance is a function run when a script reads the property, so nothing is looked up or
// created while the classes are being registered. The events are handed out by reference: scripts
// subscribe to the very objects that native code clears, onAppResume on entering the game and both
// on a loading screen, and must subscribe again after that.
void OpenGlobalManagersBinding(engine::script::Bindings& bindings) {
    using engine::Event;
    bindings.Class<GlobalManager>("")
        .StaticProperty("Instance", [] { return GlobalManager::Instance(); })
        .Field("frameRate", &GlobalManager::frameRate)
        .Field("multiTouchEnabled", &GlobalManager::multiTouchEnabled)
        .Field("resumeShowAd", &GlobalManager::resumeShowAd)
        .Event("onAppResume", [](GlobalManager& g) -> Event<>& { return g.onAppResume; })
        .Event("onInterstitialWillShow",
               [](GlobalManager& g) -> Event<>& { return g.onInterstitialWillShow; })
        .Method("OnApplicationWillEnterForeground", &GlobalManager::OnApplicationWillEnterForeground);
    bindings.Class<ModuleManager>("")
        .StaticProperty("Instance", [] { return ModuleManager::Instance(); })
        .Field("currentModuleName", &ModuleManager::currentModuleName)
        .Method("EnterModule", [](ModuleManager& m, std::string moduleName, bool isShowAd) {
            // Scripts get EnterModule's own result, so false also covers a repeated module name
            // and an ad that was not requested.
            return m.EnterModule(moduleName, isShowAd);
        });
    bindings.Class<GlobalMessageManager>("").StaticProperty("Instance",
                                                            [] { return GlobalMessageManager::Instance(); });
}

} // namespace shell
