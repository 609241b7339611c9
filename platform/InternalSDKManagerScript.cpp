// Internal-services façade operations: the device test, then the adapter call; hasNotch and the album
// save have logic of their own.
#include "platform/InternalSDKManagerScript.h"

#include "engine/device/Device.h"
#include "platform/AlbumSave.h"
#include "platform/NativeBridge.h"
#include "platform/OrbInternalAdapter.h"

namespace shell {

// Puts the device test in front of the native internal-services adapter. Operations that reach the
// adapter check IsServiceDevice before Adapter() is touched; queries answer a fixed value when the
// test fails, so a caller must read 0, false or empty text as possibly meaning "no device" rather
// than a real answer. The only state is the receiver name, which setGameObjectNameForInternal
// stores and saveToAlbum uses, so the name has to be set before a save whose outcome matters.
SHELL_DEFINE_TYPE(InternalSDKManagerScript) {}

namespace {
OrbInternalAdapter& Adapter() {
    return *OrbInternalAdapter::getInstance();
}
} // namespace

void InternalSDKManagerScript::setGameObjectNameForInternal(const std::string& gameObjectName) {
    // Stored before the device test, so GameObjectName() answers the new name off a device too.
    _gameObjectName = gameObjectName;
    if (IsServiceDevice())
        Adapter().setGameObjName(gameObjectName);
}

void InternalSDKManagerScript::saveToAlbum(const std::vector<uint8_t>* imageBytes, int32_t,
                                           const std::string& dir) {
    // The receiver is the name held at the time of the call. The returned path is dropped, so the
    // caller learns the outcome only through the receiver's message.
    if (IsServiceDevice())
        SaveToAlbumAndNotify(_gameObjectName, dir, imageBytes);
}

void InternalSDKManagerScript::switchNotificationStatus(bool enabled) {
    if (!IsServiceDevice())
        return;
    if (enabled)
        Adapter().enableNotification();
    else
        Adapter().disableNotification();
}

bool InternalSDKManagerScript::goToAppStore() {
    if (IsServiceDevice())
        Adapter().goAppStore();
    return false;
}

bool InternalSDKManagerScript::hasNotch() {
    if (IsServiceDevice())
        return false;
    float width = float(engine::Device::ScreenWidth());
    float height = float(engine::Device::ScreenHeight());
    // Testing both quotients covers landscape and portrait. 2340 x 1080 gives 2.17 and counts,
    // 1920 x 1080 gives 1.78 and does not, and neither does exactly 2 : 1. The float casts above
    // keep integer division from cutting 2.17 down to 2.
    return width / height > 2.0f || height / width > 2.0f;
}

void InternalSDKManagerScript::messageTriggerEvent(const std::string& eventName) {
    // This empty-name test is the only check made here on an argument; other strings, pointers and
    // indexes pass on as given.
    if (IsServiceDevice() && !eventName.empty())
        Adapter().messageTriggerEvent(eventName);
}

void InternalSDKManagerScript::popAlertDialog(const std::string& message) {
    if (IsServiceDevice())
        Adapter().popAlertDialog(message);
}

void InternalSDKManagerScript::showNetworkAlert() {
    if (IsServiceDevice())
        Adapter().showNetworkAlert();
}

bool InternalSDKManagerScript::checkNetworkAvailable() {
    // The && stops before Adapter() off a device, so code run there sees no network whatever the
    // real connection is.
    return IsServiceDevice() && Adapter().checkNetworkAvailable();
}

bool InternalSDKManagerScript::isTablet() {
    return IsServiceDevice() && Adapter().isTablet();
}

void InternalSDKManagerScript::showMoreGames() {
    if (IsServiceDevice())
        Adapter().showMoreGames();
}

void InternalSDKManagerScript::doNewsBlast() {
    if (IsServiceDevice())
        Adapter().doNewsBlast();
}

void InternalSDKManagerScript::refreshDCIM(const std::string& sFileDir) {
    if (IsServiceDevice())
        Adapter().refreshDCIM(sFileDir);
}

std::string InternalSDKManagerScript::getSDCardPath() {
    return IsServiceDevice() ? Adapter().getSdcardPath() : std::string();
}

std::string InternalSDKManagerScript::getAppIconPath() {
    return IsServiceDevice() ? Adapter().getAppIconPath() : std::string();
}

std::string InternalSDKManagerScript::getAppName() {
    return IsServiceDevice() ? Adapter().getAppName() : std::string();
}

// Reads no member, which matters because exception reports may come here off the main thread while
// setGameObjectNameForInternal is writing _gameObjectName. RecordCustomException keeps to the same
// rule.
void InternalSDKManagerScript::makeToast(const std::string& message) {
    if (IsServiceDevice())
        Adapter().makeToast(message);
}

int32_t InternalSDKManagerScript::listAssetFiles(const std::string& path) {
    return IsServiceDevice() ? Adapter().listAssetFiles(path) : 0;
}

// The answer is 0 off a device, so a caller that divides by the scale has to deal with zero first.
float InternalSDKManagerScript::densityScale() {
    return IsServiceDevice() ? Adapter().densityScale() : 0.0f;
}

void InternalSDKManagerScript::rateUs() {
    if (IsServiceDevice())
        Adapter().rateUs();
}

void InternalSDKManagerScript::sendEmail(const std::string& subject, const std::string& body) {
    if (IsServiceDevice())
        Adapter().sendEmail(subject, body);
}

void InternalSDKManagerScript::sendEmailAndFilePic(const std::string& subject, const std::string& message,
                                                   const std::string& fileName) {
    if (IsServiceDevice())
        Adapter().sendEmailAndFilePic(subject, message, fileName);
}

// Goes to the internal-services adapter, while AnalyticsSDKScript::EndSession goes to the
// analytics one; neither call stands in for the other.
void InternalSDKManagerScript::endSession() {
    if (IsServiceDevice())
        Adapter().endSession();
}

// No count of shows is kept here: two calls followed by one removeLoadingView reach the adapter as
// exactly those three calls.
void InternalSDKManagerScript::showLoadingView() {
    if (IsServiceDevice())
        Adapter().showLoadingView();
}

void InternalSDKManagerScript::removeLoadingView() {
    if (IsServiceDevice())
        Adapter().removeLoadingView();
}

std::string InternalSDKManagerScript::getUserData() {
    return IsServiceDevice() ? Adapter().getUserData() : std::string();
}

bool InternalSDKManagerScript::setUserData(const std::string& jsonData) {
    return IsServiceDevice() && Adapter().updateUserData(jsonData);
}

// Runs on iOS as well as Android, since IsServiceDevice accepts both; the name does not restrict
// it.
void InternalSDKManagerScript::dataSyncForAndroid() {
    if (IsServiceDevice())
        Adapter().dataSync();
}

void InternalSDKManagerScript::dataSyncByUserid(const std::string& userid) {
    if (IsServiceDevice())
        Adapter().dataSyncByUserid(userid);
}

bool InternalSDKManagerScript::isAccountAvailable() {
    return IsServiceDevice() && Adapter().isAccountAvailable();
}

std::string InternalSDKManagerScript::getUserID() {
    return IsServiceDevice() ? Adapter().getUserID() : std::string();
}

void InternalSDKManagerScript::goAccountSetting() {
    if (IsServiceDevice())
        Adapter().goAddAccount();
}

void InternalSDKManagerScript::goNetworkSetting() {
    if (IsServiceDevice())
        Adapter().goNetworkSetting();
}

bool InternalSDKManagerScript::isSysNotificationEnabled() {
    return IsServiceDevice() && Adapter().isSysNotificationEnable();
}

// Uses a different adapter query from isSysNotificationEnabled, so the two answers may differ on
// the same device.
bool InternalSDKManagerScript::isUserNotificationEnabled() {
    return IsServiceDevice() && Adapter().getUserNotificationStatus();
}

// Off a device the 0 looks the same as full storage, so a space check run there fails unless it
// also tests the platform.
int32_t InternalSDKManagerScript::getFreeSpaceSize() {
    return IsServiceDevice() ? Adapter().getFreeSpace() : 0;
}

void InternalSDKManagerScript::openUrlInApp(const std::string& url) {
    if (IsServiceDevice())
        Adapter().openUrlInApp(url);
}

bool InternalSDKManagerScript::isTestMode() {
    return IsServiceDevice() ? Adapter().isDebug() : true;
}

void InternalSDKManagerScript::startAutoRateUs() {
    if (IsServiceDevice())
        Adapter().rateUsInApp();
}

void InternalSDKManagerScript::goToNotificationSettings() {
    if (IsServiceDevice())
        Adapter().goNotificationSetting();
}

void InternalSDKManagerScript::checkVersion() {
    if (IsServiceDevice())
        Adapter().checkAppVersion();
}

void InternalSDKManagerScript::RecordCustomException(const std::string& name, const std::string& message,
                                                     const std::string& stackTrace) {
    if (IsServiceDevice())
        Adapter().recordShellException(name, message, stackTrace);
}

bool InternalSDKManagerScript::isInCN() {
    return IsServiceDevice() && Adapter().isCN();
}

int32_t InternalSDKManagerScript::getAppStoreCode() {
    return IsServiceDevice() ? Adapter().getAppStoreCode() : 0;
}

// The one text query with a non-empty answer off a device, so an empty result cannot be used here
// to detect that case.
std::string InternalSDKManagerScript::getAppStoreName() {
    return IsServiceDevice() ? Adapter().getAppStoreName() : std::string("AppStore");
}

std::string InternalSDKManagerScript::getPrivacyUrl() {
    return IsServiceDevice() ? Adapter().getPrivacyUrl() : std::string();
}

std::string InternalSDKManagerScript::getTermOfUseUrl() {
    return IsServiceDevice() ? Adapter().getTermOfUseUrl() : std::string();
}

std::string InternalSDKManagerScript::getContactUsUrl() {
    return IsServiceDevice() ? Adapter().getContactUsUrl() : std::string();
}

// Register the receiver through setGameObjectNameForInternal first: the picture comes back as a
// message, not as a return value.
void InternalSDKManagerScript::pickImageFromAlbum() {
    if (IsServiceDevice())
        Adapter().pickImageFromAlbum();
}

std::string InternalSDKManagerScript::getMainAppUrls() {
    return IsServiceDevice() ? Adapter().getMainAppUrls() : std::string();
}

std::string InternalSDKManagerScript::getCommonValue() {
    return IsServiceDevice() ? Adapter().getCommonValue() : std::string();
}

// The index has no range check here; negative values reach the adapter too.
std::string InternalSDKManagerScript::getCommonValueByIndex(int32_t index) {
    return IsServiceDevice() ? Adapter().getCommonValueByIndex(index) : std::string();
}

std::string InternalSDKManagerScript::getCountryCode() {
    return IsServiceDevice() ? Adapter().getCountryCode() : std::string();
}

void InternalSDKManagerScript::startToCheckMicrophone() {
    if (IsServiceDevice())
        Adapter().startToCheckMicrophone();
}

// Forwards even when no startToCheckMicrophone came before, since no running flag is kept here.
void InternalSDKManagerScript::stopCheckingMicrophone() {
    if (IsServiceDevice())
        Adapter().stopCheckingMicrophone();
}

} // namespace shell
