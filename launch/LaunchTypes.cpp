/*
 * Registers the launch components in a single call, so that scenes, prefabs and scripts can find
 * them by name. A new component of this module needs its include and its own line here, or its
 * name stays unknown to them.
 */
#include "launch/LaunchTypes.h"

#include "launch/GlobalManager.h"
#include "launch/GlobalMessageManager.h"
#include "launch/LoadingAudio.h"
#include "launch/LogoAnim.h"
#include "launch/MainAppLaunchController.h"
#include "launch/MainAppLaunchPageManager.h"
#include "launch/MainAppLoadingPage.h"
#include "launch/ModuleManager.h"
#include "launch/Native2DLayerScaler.h"

namespace shell {

void RegisterLaunchTypes() {
    engine::RegisterType<GlobalManager>();
    engine::RegisterType<ModuleManager>();
    engine::RegisterType<GlobalMessageManager>();
    engine::RegisterType<LogoAnim>();
    engine::RegisterType<LoadingAudio>();
    engine::RegisterType<Native2DLayerScaler>();
    engine::RegisterType<MainAppLaunchPageManager>();
    engine::RegisterType<MainAppLoadingPage>();
    engine::RegisterType<MainAppLaunchController>();
}

} // namespace shell
