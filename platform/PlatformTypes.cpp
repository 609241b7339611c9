// Every type of this module that can be named in a scene, a prefab or a script.
#include "platform/PlatformTypes.h"

#include "platform/AdsManagerScript.h"
#include "platform/AnalyticsSDKScript.h"
#include "platform/CameraBannerAdjust.h"
#include "platform/InternalSDKManagerScript.h"
#include "platform/MoreGameButton.h"
#include "platform/MoreGameManagerScript.h"
#include "platform/NewsBlastScript.h"
#include "platform/PluginManager.h"
#include "platform/RateToolScript.h"
#include "platform/RuntimePermissionScript.h"
#include "platform/ShareControllerScript.h"

namespace shell {

// Registers the module's eleven component types with the engine, so that scenes, prefabs and
// scripts can refer to them by name. It has to run before such data is loaded, because nothing
// here registers a type on its own. A new component of this kind needs both its include above and
// a line in this function.
void RegisterPlatformTypes() {
    engine::RegisterType<AdsManagerScript>();
    engine::RegisterType<AnalyticsSDKScript>();
    engine::RegisterType<CameraBannerAdjust>();
    engine::RegisterType<InternalSDKManagerScript>();
    engine::RegisterType<MoreGameButton>();
    engine::RegisterType<MoreGameManagerScript>();
    engine::RegisterType<NewsBlastScript>();
    engine::RegisterType<PluginManager>();
    engine::RegisterType<RateToolScript>();
    engine::RegisterType<RuntimePermissionScript>();
    engine::RegisterType<ShareControllerScript>();
}

} // namespace shell
