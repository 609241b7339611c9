// Native calls of the ads manager: each operation is one call on the manager's singleton.
#include "platform/OrbAdsShellAdapter.h"

#include "platform/AndroidHelper.h"

namespace shell {

// Translates each ads operation into a method name, a result type and an argument list, which Call
// sends to the ads manager class through AndroidHelper. The instance holds no data, so no answer
// is remembered between calls.
OrbAdsShellAdapter* OrbAdsShellAdapter::getInstance() {
    static OrbAdsShellAdapter* _instance = new OrbAdsShellAdapter; // lives for the process
    return _instance;
}

NativeResult OrbAdsShellAdapter::Call(const char* method, NativeType result,
                                      const std::vector<NativeArg>& args) {
    return AndroidHelper::CallManager(AndroidHelper::_adsManagerPkgName, method, result, args);
}

bool OrbAdsShellAdapter::showAd(int32_t adType) {
    // The braces make a list of one argument, not a vector of adType elements. NativeBool gives
    // false when the result holds no bool.
    return NativeBool(Call(_methodShowAd, NativeType::Boolean, {adType}));
}
bool OrbAdsShellAdapter::showAdWithInfo(int32_t adType, const StringMap& dic) {
    // The map is copied into the argument list, so the caller's dic is not changed.
    return NativeBool(Call(_methodShowAdWithInfo, NativeType::Boolean, {adType, dic}));
}
void OrbAdsShellAdapter::removeAd(int32_t adType) {
    Call(_methodRemoveAd, NativeType::Void, {adType});
}
void OrbAdsShellAdapter::setPosition(int32_t adType, int32_t bannerPosition) {
    Call(_methodSetBannerPosition, NativeType::Void, {adType, bannerPosition});
}
void OrbAdsShellAdapter::setGameObjName(const std::string& name) {
    Call(_methodSetGameObjName, NativeType::Void, {name});
}
// The native name differs: this calls recoveryAds, and StopAdsRequests calls interruptAds.
void OrbAdsShellAdapter::StartAdsRequests() {
    Call(_methodRecoveryAds, NativeType::Void);
}
void OrbAdsShellAdapter::StopAdsRequests() {
    Call(_methodInterruptAds, NativeType::Void);
}
void OrbAdsShellAdapter::NotifyToPreloadAds() {
    Call(_methodNotifyToPreloadAds, NativeType::Void);
}
bool OrbAdsShellAdapter::IsBannerShowing() {
    return NativeBool(Call(_methodIsBannerShowing, NativeType::Boolean));
}

} // namespace shell

namespace shell {

// Both sizes arrive as whole numbers and are only then widened: 320 and 50 become 320.0 and 50.0.
// A missing result counts as 0.
std::pair<float, float> OrbAdsShellAdapter::getBannerSize(int32_t adType) {
    float width = float(NativeInt(Call(_methodGetAdBannerWidth, NativeType::Int, {adType})));
    float height = float(NativeInt(Call(_methodGetAdBannerHeight, NativeType::Int, {adType})));
    return {width, height};
}

} // namespace shell
