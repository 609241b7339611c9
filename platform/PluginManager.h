// The one façade through which the app and its scripts reach the native services: a singleton
// component on the persistent scene object "[PluginManager]". It creates each service façade on
// first use and registers its own object's name with it, so that the native callbacks come back to
// that object as by-name messages. Owns the façades for its whole life; main thread.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Singleton.h"

#include <memory>

namespace shell {

class AdsManagerScript;
class AnalyticsSDKScript;
class InternalSDKManagerScript;
class MoreGameManagerScript;
class NewsBlastScript;
class RateToolScript;
class RuntimePermissionScript;
class ShareControllerScript;

class PluginManager final : public engine::Behaviour, public engine::Singleton<PluginManager> {
    SHELL_OBJECT(PluginManager, engine::Behaviour)
public:
    PluginManager();
    ~PluginManager() override;

    // When false, the alert texts are always English.
    bool supportLocalization = false;

    // The service façades, each created on first access and kept.
    InternalSDKManagerScript* internalSDk();
    AdsManagerScript* adsPlugin();
    AnalyticsSDKScript* analyticsPlugin();
    ShareControllerScript* sharePlugin();
    MoreGameManagerScript* moreGame();
    NewsBlastScript* newsBlast();
    RateToolScript* rateTool();
    RuntimePermissionScript* permissiom();

    // The creation step: a second manager destroys its own object; the singleton keeps its object
    // across scene loads and, on a device, creates the internal-services façade at once.
    void Awake() override;
    unsigned UpdateMask() const override { return 0; }

private:
    std::unique_ptr<InternalSDKManagerScript> m_internalSDk;
    std::unique_ptr<AdsManagerScript> m_adsPlugin;
    std::unique_ptr<AnalyticsSDKScript> m_analyticsPlugin;
    std::unique_ptr<ShareControllerScript> m_sharePlugin;
    std::unique_ptr<MoreGameManagerScript> m_moreGamePage;
    std::unique_ptr<NewsBlastScript> m_newsBlast;
    std::unique_ptr<RateToolScript> m_rateTool;
    std::unique_ptr<RuntimePermissionScript> m_permissiom;
};

} // namespace shell
