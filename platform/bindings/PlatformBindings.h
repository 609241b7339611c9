// The platform services' classes for Lua, all globals: PluginManager, the service façades
// (AdsManagerScript, AnalyticsSDKScript, InternalSDKManagerScript, NewsBlastScript, RateToolScript,
// ShareControllerScript, RuntimePermissionScript) and the enumerations AdType, BannerAdPosition,
// AnalyticsType and MoreGameAnimationType (plain integers to scripts). OpenPlatformBindings adds
// them all; the composition root lists it with the other modules' openers. Main thread.
#pragma once

#include "engine/core/World.h"

namespace engine::script {
class Bindings;
}

namespace shell {

void OpenPlatformBindings(engine::script::Bindings& bindings);

void OpenPluginManagerBinding(engine::script::Bindings& bindings);  // PluginManager
void OpenInternalSDKBinding(engine::script::Bindings& bindings);    // InternalSDKManagerScript
void OpenServiceFacadeBindings(engine::script::Bindings& bindings); // the other façades and the enums

// A façade a script makes for itself (`Class()` / `Class.New()`), owned by the world like any asset.
template <class Facade> Facade* NewFacade() {
    return engine::World::Current().Create<Facade>();
}

} // namespace shell
