// The adapter of the native internal services manager ("com.common.android.InternalInterfaceManager"): one
// operation per native method, with the method names as constants. A process-wide singleton created on first
// use; it performs no platform test (the façades do) and catches nothing. Main thread.
#pragma once

#include "platform/NativeBridge.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {
// Puts the calls to the native internal services manager behind typed C++ methods. A caller takes
// the single instance from getInstance and calls an operation; the private Call carries a native
// method name, the expected result type and the arguments, and its NativeResult is what a typed
// answer such as a bool, a number or a string is made from. The object has no data members, so no
// call leaves state here for the next one. Texture2D is only returned by pointer, so a forward
// declaration is enough.
class Texture2D;
}

namespace shell {

// Holds only functions and compile-time constants, which is why one shared instance serves every
// caller. Operations that return void may still have an outcome: the native side reports it later,
// as a message to the registered scene object.
class OrbInternalAdapter {
public:
    // The sole way to an instance, since the constructor is private. The pointer is shared, so
    // callers must not delete it.
    static OrbInternalAdapter* getInstance();

    // Tells the native side which scene object receives its callback messages. Messages are
    // addressed by name, so the string must be the receiving object's exact name, and it has to be
    // registered before an operation whose answer arrives as a callback.
    void setGameObjName(const std::string& name);
    void doNewsBlast();
    void rateUs();
    void rateUsInApp();
    void dissmissRateUs();
    bool isRated();
    void openUrl(const std::string& url);
    // Takes the path of one file. saveImageToAlbum already has the album list the file it writes,
    // so this is for image files written some other way.
    void refreshDCIM(const std::string& filePath);
    std::string getSdcardPath();
    void popAlertDialog(const std::string& message);
    void sendEmail(const std::string& subject, const std::string& message);
    // The picture travels as a file path, not as pixels, so the file has to be on disk before the
    // call. A path returned by saveImageToAlbum is of this kind.
    void sendEmailAndFilePic(const std::string& subject, const std::string& message,
                             const std::string& imageFilePath);
    void showMoreGames();
    void makeToast(const std::string& message);
    bool checkNetworkAvailable();
    bool isTablet();
    float densityScale();
    // Answers with a number, not with the file names.
    int32_t listAssetFiles(const std::string& path);
    void endSession();
    void showNetworkAlert();
    void showLoadingView();
    void removeLoadingView();
    void dataSync();
    void dataSyncByUserid(const std::string& userid);
    bool isAccountAvailable();
    std::string getUserData();
    std::string getUserID();
    // Takes the user data as one JSON text; the bool is the only answer the caller gets.
    bool updateUserData(const std::string& json);
    void goAddAccount();
    void goNetworkSetting();
    void openUrlInApp(const std::string& url);
    // The answer is a signed 32-bit number, so the largest value it can carry is 2147483647, in
    // whatever unit the native side counts.
    int32_t getFreeSpace();
    bool isDebug();
    void enableNotification();
    void disableNotification();
    bool getUserNotificationStatus();
    void goNotificationSetting();
    bool isSysNotificationEnable();
    void checkAppVersion();
    void goAppStore();
    // Takes three plain strings instead of an exception object, so the caller has to turn the
    // exception into text first.
    void recordShellException(const std::string& name, const std::string& message,
                              const std::string& stackTrace);
    // Returns before a picture is known: the choice comes back later as a callback message, which
    // PluginManager takes in OnPickImageFinished.
    void pickImageFromAlbum();
    std::string getMainAppUrls();
    bool isCN();
    void messageTriggerEvent(const std::string& eventName);
    std::string getCommonValue();
    std::string getCommonValueByIndex(int32_t index);
    std::string getCountryCode();
    // Returns nothing by itself; the readings arrive as callback messages, which PluginManager
    // takes in OnMicrophoneStatusInfo.
    void startToCheckMicrophone();
    void stopCheckingMicrophone();
    std::string getAppIconPath();
    std::string getAppName();
    int32_t getAppStoreCode();
    std::string getAppStoreName();
    std::string getPrivacyUrl();
    std::string getTermOfUseUrl();
    std::string getContactUsUrl();
    // No native call: does nothing.
    void cancelShowNewsBlast();
    // Writes the encoded image under the external storage path + "/" + dir as "yyyyMMddHHmmss.png",
    // has the album list it and returns the file's path; nothing when data or the storage path is
    // missing or the folder or file cannot be written.
    std::optional<std::string> saveImageToAlbum(const std::string& dir, const std::vector<uint8_t>* data);
    // The whole screen as a new 24-bit RGB texture of the screen's size (owned by the world).
    engine::Texture2D* getTexture2D();

    // These strings are the method names as the native class spells them. The compiler cannot
    // check them against that class, so a changed letter still builds and only shows when the call
    // is made. Being constexpr static members they are implicitly inline since C++17 and need no
    // definition in a source file.
    static constexpr const char* _methodSetGameObjectName = "setGameObjectName";
    static constexpr const char* _methodDoNewsBlast = "doNewsBlast";
    static constexpr const char* _methodRateUs = "rateUs";
    static constexpr const char* _methodRateUsInApp = "rateUsInApp";
    static constexpr const char* _methodDissmissRateUs = "dissmissRateUs";
    // The native name is not always the C++ one: here "isRate" stands beside the operation
    // isRated. Renaming a C++ method must therefore leave the string alone.
    static constexpr const char* _methodIsRate = "isRate";
    static constexpr const char* _methodOpenUrl = "openUrl";
    static constexpr const char* _methodRefreshDCIM = "refreshDCIM";
    static constexpr const char* _methodGetSdCardPath = "getSdCardPath";
    static constexpr const char* _methodPopAlertDialog = "popAlertDialog";
    static constexpr const char* _methodSendMailByIntent = "sendMailByIntent";
    static constexpr const char* _methodSendEmailAndFilePic = "sendEmailAndFilePic";
    static constexpr const char* _methodShowMoreGame = "showMoreGame";
    static constexpr const char* _methodMakeToast = "makeToast";
    static constexpr const char* _methodCheckNetworkAvailable = "checkNetworkAvailable";
    static constexpr const char* _methodIsTablet = "isTablet";
    static constexpr const char* _methodDensityScale = "densityScale";
    static constexpr const char* _methodListAssetFiles = "listAssetFiles";
    static constexpr const char* _methodEndSession = "endSession";
    static constexpr const char* _methodShowNetworkAlertDlg = "showNetworkAlertDlg";
    static constexpr const char* _methodShowLoadingView = "showLoadingView";
    static constexpr const char* _methodCloseLoadingView = "closeLoadingView";
    static constexpr const char* _methodUserDataSync = "userDataSync";
    static constexpr const char* _methodDataManualRestore = "dataManualRestore";
    static constexpr const char* _methodIsAccountLoggedin = "isAccountLoggedin";
    static constexpr const char* _methodGetUserData = "getUserData";
    static constexpr const char* _methodGetUserId = "getUserId";
    static constexpr const char* _methodUpdateUserData = "updateUserData";
    static constexpr const char* _methodGoAddAccountSetting = "goAddAccountSetting";
    static constexpr const char* _methodGoNetworkSetting = "goNetworkSetting";
    static constexpr const char* _methodOpenUrlInAPP = "openUrlInAPP";
    static constexpr const char* _methodGetFreeSpace = "getFreeSpace";
    static constexpr const char* _methodIsDebug = "isDebug";
    static constexpr const char* _methodEnableNotification = "enableNotification";
    // The string is spelled differently from the C++ operation disableNotification; it has to
    // match the native name letter for letter, so do not bring the two into line on this side
    // only.
    static constexpr const char* _methodDisableNotificaton = "disableNotificaton";
    static constexpr const char* _methodGetUserNotificationStatus = "getUserNotificationStatus";
    static constexpr const char* _methodGoNotificationSetting = "goNotificationSetting";
    static constexpr const char* _methodIsSystemNotificationAvailable = "isSystemNotificationAvailable";
    static constexpr const char* _methodCheckAppVersion = "checkAppVersion";
    static constexpr const char* _methodGo2MarketDetail = "go2MarketDetail";
    static constexpr const char* _methodRecordShellException = "recordShellException";
    static constexpr const char* _methodSelectImageFromAlbum = "selectImageFromAlbum";
    static constexpr const char* _methodGetMainAppDynamicUrls = "getMainAppDynamicUrls";
    static constexpr const char* _methodIsCN = "isCN";
    static constexpr const char* _methodInAppMsgTriggerEvent = "inAppMsgTriggerEvent";
    static constexpr const char* _methodGetCommonKeyValue = "getCommonKeyValue";
    static constexpr const char* _methodGetCommonKeyValueByIndex = "getCommonKeyValueByIndex";
    static constexpr const char* _methodGetCountryCode = "getCountryCode";
    static constexpr const char* _methodStartToCheckMicrophone = "startToCheckMicrophone";
    static constexpr const char* _methodStopCheckingMicrophone = "stopCheckingMicrophone";
    static constexpr const char* _methodGetAppIconPath = "getAppIconPath";
    static constexpr const char* _methodGetAppName = "getAppName";
    static constexpr const char* _methodGetAppStoreCode = "getAppStoreCode";
    static constexpr const char* _methodGetAppStoreName = "getAppStoreName";
    static constexpr const char* _methodGetPrivacyUrl = "getPrivacyUrl";
    static constexpr const char* _methodGetTermOfUseUrl = "getTermOfUseUrl";
    static constexpr const char* _methodGetContactUsUrl = "getContactUsUrl";

private:
    OrbInternalAdapter() = default;
    // The method name, result type and arguments must together describe one native method. Methods
    // without parameters leave args at its empty default, and void operations can drop the
    // returned NativeResult.
    NativeResult Call(const char* method, NativeType result, const std::vector<NativeArg>& args = {});
};

} // namespace shell
