// Native calls of the internal services manager: each operation is one call on the manager's singleton.
#include "platform/OrbInternalAdapter.h"

#include "engine/core/World.h"
#include "engine/io/WallClock.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture2D.h"
#include "platform/AndroidHelper.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace shell {

// Forwards app services such as rating, mail, user data and notifications to the internal manager,
// with Call adding the class name and the Native readers unpacking the answers. Two operations do
// work of their own: saveImageToAlbum asks for the storage path, writes the file here and then
// reports it through refreshDCIM, while getTexture2D stays inside the engine and makes no native
// call. The device test belongs to the callers, as NewsBlastScript shows.
OrbInternalAdapter* OrbInternalAdapter::getInstance() {
    static OrbInternalAdapter* _instance = new OrbInternalAdapter; // lives for the process
    return _instance;
}

// The result type asked for here and the reader around the call have to agree. A call declared Int
// but read with NativeFloat would give 0.0, because the readers do not convert.
NativeResult OrbInternalAdapter::Call(const char* method, NativeType result,
                                      const std::vector<NativeArg>& args) {
    return AndroidHelper::CallManager(AndroidHelper::_internalPkgName, method, result, args);
}

void OrbInternalAdapter::setGameObjName(const std::string& name) {
    Call(_methodSetGameObjectName, NativeType::Void, {name});
}
void OrbInternalAdapter::doNewsBlast() {
    Call(_methodDoNewsBlast, NativeType::Void);
}
void OrbInternalAdapter::rateUs() {
    Call(_methodRateUs, NativeType::Void);
}
void OrbInternalAdapter::rateUsInApp() {
    Call(_methodRateUsInApp, NativeType::Void);
}
void OrbInternalAdapter::dissmissRateUs() {
    Call(_methodDissmissRateUs, NativeType::Void);
}
// False also covers a call that brought back no bool, so it does not prove that the native side
// said no.
bool OrbInternalAdapter::isRated() {
    return NativeBool(Call(_methodIsRate, NativeType::Boolean));
}
void OrbInternalAdapter::openUrl(const std::string& url) {
    Call(_methodOpenUrl, NativeType::Void, {url});
}
void OrbInternalAdapter::refreshDCIM(const std::string& filePath) {
    Call(_methodRefreshDCIM, NativeType::Void, {filePath});
}
// A null path becomes an empty string here, so callers need test only for empty.
std::string OrbInternalAdapter::getSdcardPath() {
    return NativeString(Call(_methodGetSdCardPath, NativeType::String));
}
void OrbInternalAdapter::popAlertDialog(const std::string& message) {
    Call(_methodPopAlertDialog, NativeType::Void, {message});
}
// Subject and message are both strings, so swapping them would still compile; the order here is
// the order the native method receives.
void OrbInternalAdapter::sendEmail(const std::string& subject, const std::string& message) {
    Call(_methodSendMailByIntent, NativeType::Void, {subject, message});
}
void OrbInternalAdapter::sendEmailAndFilePic(const std::string& subject, const std::string& message,
                                             const std::string& imageFilePath) {
    Call(_methodSendEmailAndFilePic, NativeType::Void, {subject, message, imageFilePath});
}
void OrbInternalAdapter::showMoreGames() {
    Call(_methodShowMoreGame, NativeType::Void);
}
void OrbInternalAdapter::makeToast(const std::string& message) {
    Call(_methodMakeToast, NativeType::Void, {message});
}
// Nothing is cached, so each call reflects the native answer of that moment.
bool OrbInternalAdapter::checkNetworkAvailable() {
    return NativeBool(Call(_methodCheckNetworkAvailable, NativeType::Boolean));
}
bool OrbInternalAdapter::isTablet() {
    return NativeBool(Call(_methodIsTablet, NativeType::Boolean));
}
// A missing result reads as 0, not 1, which matters to a caller that multiplies or divides by the
// scale.
float OrbInternalAdapter::densityScale() {
    return NativeFloat(Call(_methodDensityScale, NativeType::Float));
}
// Only a single int comes back; no file names pass through this call.
int32_t OrbInternalAdapter::listAssetFiles(const std::string& path) {
    return NativeInt(Call(_methodListAssetFiles, NativeType::Int, {path}));
}
void OrbInternalAdapter::endSession() {
    Call(_methodEndSession, NativeType::Void);
}
void OrbInternalAdapter::showNetworkAlert() {
    Call(_methodShowNetworkAlertDlg, NativeType::Void);
}
void OrbInternalAdapter::showLoadingView() {
    Call(_methodShowLoadingView, NativeType::Void);
}
void OrbInternalAdapter::removeLoadingView() {
    Call(_methodCloseLoadingView, NativeType::Void);
}
void OrbInternalAdapter::dataSync() {
    Call(_methodUserDataSync, NativeType::Void);
}
// The user id is passed on as given, with no test for an empty one.
void OrbInternalAdapter::dataSyncByUserid(const std::string& userid) {
    Call(_methodDataManualRestore, NativeType::Void, {userid});
}
bool OrbInternalAdapter::isAccountAvailable() {
    return NativeBool(Call(_methodIsAccountLoggedin, NativeType::Boolean));
}
// Null user data reads as an empty string, so the two cannot be told apart by the caller.
std::string OrbInternalAdapter::getUserData() {
    return NativeString(Call(_methodGetUserData, NativeType::String));
}
std::string OrbInternalAdapter::getUserID() {
    return NativeString(Call(_methodGetUserId, NativeType::String));
}
bool OrbInternalAdapter::updateUserData(const std::string& json) {
    // The call is declared void, so true tells the caller only that it returned.
    Call(_methodUpdateUserData, NativeType::Void, {json});
    return true; // whatever the native side did
}
void OrbInternalAdapter::goAddAccount() {
    Call(_methodGoAddAccountSetting, NativeType::Void);
}
void OrbInternalAdapter::goNetworkSetting() {
    Call(_methodGoNetworkSetting, NativeType::Void);
}
void OrbInternalAdapter::openUrlInApp(const std::string& url) {
    Call(_methodOpenUrlInAPP, NativeType::Void, {url});
}
// The value is limited to the int32_t range, at most 2147483647. If the native method came to
// return a long, both the declared type and the reader would have to change.
int32_t OrbInternalAdapter::getFreeSpace() {
    return NativeInt(Call(_methodGetFreeSpace, NativeType::Int));
}
bool OrbInternalAdapter::isDebug() {
    return NativeBool(Call(_methodIsDebug, NativeType::Boolean));
}
void OrbInternalAdapter::enableNotification() {
    Call(_methodEnableNotification, NativeType::Void);
}
void OrbInternalAdapter::disableNotification() {
    Call(_methodDisableNotificaton, NativeType::Void);
}
// Asks a different native method than isSysNotificationEnable, so neither answer can stand in for
// the other.
bool OrbInternalAdapter::getUserNotificationStatus() {
    return NativeBool(Call(_methodGetUserNotificationStatus, NativeType::Boolean));
}
void OrbInternalAdapter::goNotificationSetting() {
    Call(_methodGoNotificationSetting, NativeType::Void);
}
bool OrbInternalAdapter::isSysNotificationEnable() {
    return NativeBool(Call(_methodIsSystemNotificationAvailable, NativeType::Boolean));
}
void OrbInternalAdapter::checkAppVersion() {
    Call(_methodCheckAppVersion, NativeType::Void);
}
void OrbInternalAdapter::goAppStore() {
    Call(_methodGo2MarketDetail, NativeType::Void);
}
// Three strings in a fixed order: name, message, stack trace. The compiler would not notice a
// swap.
void OrbInternalAdapter::recordShellException(const std::string& name, const std::string& message,
                                              const std::string& stackTrace) {
    Call(_methodRecordShellException, NativeType::Void, {name, message, stackTrace});
}
// The call returns nothing, so the chosen image cannot be had from it.
void OrbInternalAdapter::pickImageFromAlbum() {
    Call(_methodSelectImageFromAlbum, NativeType::Void);
}
std::string OrbInternalAdapter::getMainAppUrls() {
    return NativeString(Call(_methodGetMainAppDynamicUrls, NativeType::String));
}
bool OrbInternalAdapter::isCN() {
    return NativeBool(Call(_methodIsCN, NativeType::Boolean));
}
void OrbInternalAdapter::messageTriggerEvent(const std::string& eventName) {
    Call(_methodInAppMsgTriggerEvent, NativeType::Void, {eventName});
}
std::string OrbInternalAdapter::getCommonValue() {
    return NativeString(Call(_methodGetCommonKeyValue, NativeType::String));
}
// The index is not checked here, and a null value reads as an empty string.
std::string OrbInternalAdapter::getCommonValueByIndex(int32_t index) {
    return NativeString(Call(_methodGetCommonKeyValueByIndex, NativeType::String, {index}));
}
std::string OrbInternalAdapter::getCountryCode() {
    return NativeString(Call(_methodGetCountryCode, NativeType::String));
}
// No record is kept of whether a check is running, so repeated starts and stops each reach the
// native side.
void OrbInternalAdapter::startToCheckMicrophone() {
    Call(_methodStartToCheckMicrophone, NativeType::Void);
}
void OrbInternalAdapter::stopCheckingMicrophone() {
    Call(_methodStopCheckingMicrophone, NativeType::Void);
}
std::string OrbInternalAdapter::getAppIconPath() {
    return NativeString(Call(_methodGetAppIconPath, NativeType::String));
}
std::string OrbInternalAdapter::getAppName() {
    return NativeString(Call(_methodGetAppName, NativeType::String));
}
int32_t OrbInternalAdapter::getAppStoreCode() {
    return NativeInt(Call(_methodGetAppStoreCode, NativeType::Int));
}
std::string OrbInternalAdapter::getAppStoreName() {
    return NativeString(Call(_methodGetAppStoreName, NativeType::String));
}
std::string OrbInternalAdapter::getPrivacyUrl() {
    return NativeString(Call(_methodGetPrivacyUrl, NativeType::String));
}
std::string OrbInternalAdapter::getTermOfUseUrl() {
    return NativeString(Call(_methodGetTermOfUseUrl, NativeType::String));
}
std::string OrbInternalAdapter::getContactUsUrl() {
    return NativeString(Call(_methodGetContactUsUrl, NativeType::String));
}

} // namespace shell

namespace shell {

void OrbInternalAdapter::cancelShowNewsBlast() {}

namespace {

// "yyyyMMddHHmmss" of the current local time.
std::string LocalTimeStamp() {
    std::time_t now = engine::WallClock::NowSeconds();
    std::tm local{};
    // localtime_r fills the caller's own struct instead of the static buffer that localtime
    // shares.
    localtime_r(&now, &local);
    // Fourteen digits and the closing null need 15 bytes. Every field is zero-padded, so 07:08:09
    // ends the text with 070809 and names sort by time.
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
    return text;
}

} // namespace

std::optional<std::string> OrbInternalAdapter::saveImageToAlbum(const std::string& dir,
                                                                const std::vector<uint8_t>* data) {
    // The raw result is kept so that the test below can check for a string before std::get, which
    // throws on any other alternative.
    NativeResult storage = Call(_methodGetSdCardPath, NativeType::String);
    // A null path is missing; so is an empty one, which would put the folder at the file-system root.
    if (!data || !std::holds_alternative<std::string>(storage) || std::get<std::string>(storage).empty())
        return std::nullopt;
    // With storage "/sdcard" and dir "Pics" the file becomes "/sdcard/Pics/" plus the time stamp
    // and ".png".
    std::string folder = std::get<std::string>(storage) + "/" + dir;
    std::string path = folder + "/" + LocalTimeStamp() + ".png";
    std::error_code error;
    // A folder that already exists is not an error, and missing parent folders are created too.
    // The error_code form reports failure without throwing.
    std::filesystem::create_directories(folder, error);
    if (error)
        return std::nullopt;
    {
        // The inner block closes the stream, and so flushes it, before refreshDCIM is given the
        // path.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        // The bytes are written as they come, with no encoding, so they must already be PNG data
        // to match the extension.
        out.write(reinterpret_cast<const char*>(data->data()), static_cast<std::streamsize>(data->size()));
        // A file that could not be opened is caught here too, since a failed open leaves the
        // stream in a failed state.
        if (!out)
            return std::nullopt;
    }
    // Comes after every early return, so the native side is not told of a path whose write was
    // seen to fail.
    refreshDCIM(path);
    return path;
}

engine::Texture2D* OrbInternalAdapter::getTexture2D() {
    engine::Texture2D* screen = engine::ScreenCapture::CaptureScreenshotAsTexture();
    // The copy takes the size of the screenshot, so the pixel array fits it exactly, and RGB24 has
    // no alpha channel.
    auto* texture = engine::World::Current().Create<engine::Texture2D>(screen->Width(), screen->Height(),
                                                                       engine::TextureFormat::RGB24, false);
    texture->SetPixels(screen->GetPixels());
    texture->Apply();
    // The screenshot is only a source: it goes once its pixels are copied, while the copy stays
    // alive for the caller.
    engine::World::Current().DestroyImmediate(screen);
    return texture;
}

} // namespace shell
