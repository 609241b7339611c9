// InternalSDKManagerScript for scripts: every operation but RecordCustomException; saveToAlbum takes
// the encoded image as a Lua string.
#include "engine/script/ClassBuilder.h"
#include "platform/InternalSDKManagerScript.h"
#include "platform/bindings/PlatformBindings.h"

#include <string_view>

namespace shell {

// Describes one façade class to the script layer in a single chained expression: first a
// constructor, then one entry per operation under the name scripts call. Many operations are bound
// directly by member pointer, while those that take arguments go through small lambdas. The
// lambdas receive text as std::string by value and pass it on, so the script layer never has to
// match the façade's own parameter types. A lambda for a query, such as listAssetFiles or
// HasInstalledApp, must keep its return, or the script would get no result.
void OpenInternalSDKBinding(engine::script::Bindings& bindings) {
    using S = InternalSDKManagerScript;
    using Text = std::string;
    // Objects made by scripts come from NewFacade, which asks the current world to create them, so
    // a world has to be current when a script constructs one. Member pointers such as &S::isTablet
    // need a name with a single overload; a second overload in the façade would make the entry
    // ambiguous and call for a lambda.
    bindings.Class<S>("")
        .Constructor(&NewFacade<S>)
        .Method("saveToAlbum",
                [](S& s, std::string_view bytes, int32_t length, Text dir) {
                    // The Lua string arrives as a view of raw bytes, but saveToAlbum wants a
                    // pointer to a byte vector, so the bytes are copied. Zero bytes are kept,
                    // because the view carries its own length: the three bytes 1, 0, 2 give a
                    // vector of size 3. An empty string gives an empty vector, and the pointer
                    // passed is still not null.
                    std::vector<uint8_t> data(bytes.begin(), bytes.end());
                    // The vector lives only until this lambda returns, so the pointer is good for
                    // the length of the call and must not be kept. The length is the script's own
                    // figure, passed along beside a vector whose size comes from the string.
                    s.saveToAlbum(&data, length, dir);
                })
        .Method("setGameObjectNameForInternal",
                [](S& s, Text gameObjectName) { s.setGameObjectNameForInternal(gameObjectName); })
        .Method("popAlertDialog", [](S& s, Text message) { s.popAlertDialog(message); })
        .Method("showNetworkAlert", &S::showNetworkAlert)
        .Method("checkNetworkAvailable", &S::checkNetworkAvailable)
        .Method("isTablet", &S::isTablet)
        .Method("showMoreGames", &S::showMoreGames)
        .Method("doNewsBlast", &S::doNewsBlast)
        .Method("refreshDCIM", [](S& s, Text sFileDir) { s.refreshDCIM(sFileDir); })
        .Method("getSDCardPath", &S::getSDCardPath)
        .Method("getAppIconPath", &S::getAppIconPath)
        .Method("getAppName", &S::getAppName)
        .Method("makeToast", [](S& s, Text message) { s.makeToast(message); })
        .Method("listAssetFiles", [](S& s, Text path) { return s.listAssetFiles(path); })
        .Method("densityScale", &S::densityScale)
        .Method("rateUs", &S::rateUs)
        .Method("sendEmail", [](S& s, Text subject, Text body) { s.sendEmail(subject, body); })
        .Method("sendEmailAndFilePic",
                [](S& s, Text subject, Text message, Text fileName) {
                    // All three arguments are text, so swapping two of them would still compile;
                    // the order is subject, message, file name.
                    s.sendEmailAndFilePic(subject, message, fileName);
                })
        .Method("endSession", &S::endSession)
        .Method("showLoadingView", &S::showLoadingView)
        .Method("removeLoadingView", &S::removeLoadingView)
        .Method("getUserData", &S::getUserData)
        .Method("setUserData", [](S& s, Text jsonData) { return s.setUserData(jsonData); })
        .Method("dataSyncForAndroid", &S::dataSyncForAndroid)
        .Method("dataSyncByUserid", [](S& s, Text userid) { s.dataSyncByUserid(userid); })
        .Method("isAccountAvailable", &S::isAccountAvailable)
        .Method("getUserID", &S::getUserID)
        .Method("goAccountSetting", &S::goAccountSetting)
        .Method("goNetworkSetting", &S::goNetworkSetting)
        .Method("isSysNotificationEnabled", &S::isSysNotificationEnabled)
        .Method("isUserNotificationEnabled", &S::isUserNotificationEnabled)
        .Method("switchNotificationStatus", [](S& s, bool enabled) { s.switchNotificationStatus(enabled); })
        .Method("getFreeSpaceSize", &S::getFreeSpaceSize)
        .Method("openUrlInApp", [](S& s, Text url) { s.openUrlInApp(url); })
        .Method("isTestMode", &S::isTestMode)
        .Method("startAutoRateUs", &S::startAutoRateUs)
        .Method("goToNotificationSettings", &S::goToNotificationSettings)
        .Method("checkVersion", &S::checkVersion)
        .Method("goToAppStore", &S::goToAppStore)
        .Method("hasNotch", &S::hasNotch)
        .Method("isInCN", &S::isInCN)
        .Method("getAppStoreCode", &S::getAppStoreCode)
        .Method("getAppStoreName", &S::getAppStoreName)
        .Method("getPrivacyUrl", &S::getPrivacyUrl)
        .Method("getTermOfUseUrl", &S::getTermOfUseUrl)
        .Method("getContactUsUrl", &S::getContactUsUrl)
        .Method("pickImageFromAlbum", &S::pickImageFromAlbum)
        .Method("getMainAppUrls", &S::getMainAppUrls)
        .Method("messageTriggerEvent", [](S& s, Text eventName) { s.messageTriggerEvent(eventName); })
        .Method("getCommonValue", &S::getCommonValue)
        .Method("getCommonValueByIndex", [](S& s, int32_t index) { return s.getCommonValueByIndex(index); })
        .Method("getCountryCode", &S::getCountryCode)
        .Method("startToCheckMicrophone", &S::startToCheckMicrophone)
        .Method("stopCheckingMicrophone", &S::stopCheckingMicrophone)
        .Method("startToCheckNetwork", &S::startToCheckNetwork)
        .Method("registerNotification", &S::registerNotification)
        .Method("setLanguage", [](S& s, Text language) { s.setLanguage(language); })
        .Method("SignInWithApple", &S::SignInWithApple)
        .Method("SignInWithFacebook", &S::SignInWithFacebook)
        .Method("SignInWithWeChat", &S::SignInWithWeChat)
        .Method("OpenStore", [](S& s, Text storeId, bool inapp, Text ct, Text pt,
                                float offsetY) { s.OpenStore(storeId, inapp, ct, pt, offsetY); })
        .Method("IsSignedIn", &S::IsSignedIn)
        .Method("IsFinishedSignIn", &S::IsFinishedSignIn)
        .Method("HasInstalledApp", [](S& s, Text token) { return s.HasInstalledApp(token); })
        .Method("OpenApp", [](S& s, Text token) { return s.OpenApp(token); });
}

} // namespace shell
