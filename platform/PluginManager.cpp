// The plugin manager's frame: the singleton's creation step and the lazily created service façades
// with their name registrations.
#include "platform/PluginManager.h"

#include "platform/AdsManagerScript.h"
#include "platform/AnalyticsSDKScript.h"
#include "platform/InternalSDKManagerScript.h"
#include "platform/MoreGameManagerScript.h"
#include "platform/NativeBridge.h"
#include "platform/NewsBlastScript.h"
#include "platform/RateToolScript.h"
#include "platform/RuntimePermissionScript.h"
#include "platform/ShareControllerScript.h"

namespace shell {

SHELL_DEFINE_TYPE(PluginManager) {
    type.Field("supportLocalization", &PluginManager::supportLocalization);
}

PluginManager::PluginManager() = default;
PluginManager::~PluginManager() = default;

void PluginManager::Awake() {
    if (!ClaimSingleton())
        return;
    if (IsServiceDevice())
        internalSDk();
}

namespace {

// Creates the façade on first use, then registers the manager's object name through `registration`.
template <class F>
F* Lazy(std::unique_ptr<F>& facade, const PluginManager& owner,
        void (F::*registration)(const std::string&) = nullptr) {
    if (!facade) {
        facade = std::make_unique<F>();
        if (registration)
            ((*facade).*registration)(owner.gameObject().Name());
    }
    return facade.get();
}

} // namespace

InternalSDKManagerScript* PluginManager::internalSDk() {
    return Lazy(m_internalSDk, *this, &InternalSDKManagerScript::setGameObjectNameForInternal);
}
AdsManagerScript* PluginManager::adsPlugin() {
    return Lazy(m_adsPlugin, *this, &AdsManagerScript::SetGameObjectName);
}
AnalyticsSDKScript* PluginManager::analyticsPlugin() {
    return Lazy(m_analyticsPlugin, *this);
}
ShareControllerScript* PluginManager::sharePlugin() {
    return Lazy(m_sharePlugin, *this, &ShareControllerScript::SetGameObjectNameForShare);
}
// The more-games button registers its own object with this façade.
MoreGameManagerScript* PluginManager::moreGame() {
    return Lazy(m_moreGamePage, *this);
}
NewsBlastScript* PluginManager::newsBlast() {
    return Lazy(m_newsBlast, *this, &NewsBlastScript::SetGameObjectNameForNB);
}
RateToolScript* PluginManager::rateTool() {
    return Lazy(m_rateTool, *this, &RateToolScript::SetGameObjectNameForRT);
}
RuntimePermissionScript* PluginManager::permissiom() {
    return Lazy(m_permissiom, *this, &RuntimePermissionScript::setGameObjectName);
}

} // namespace shell
