// The internal-services façade: on a device (Android or iOS) each operation forwards to the native
// internal-services adapter; elsewhere it does nothing and answers its fixed default (test mode on,
// store "AppStore"). A group of operations does nothing on any platform. Keeps the scene-object name
// given to its name registration. Created by the plugin manager (or by scripts); main thread, except
// RecordCustomException and makeToast, which exception reports make from the reporting thread.
#pragma once

#include "engine/core/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace shell {

class InternalSDKManagerScript final : public engine::Object {
    SHELL_OBJECT(InternalSDKManagerScript, engine::Object)
public:
    // Stores the name of the scene object that receives the native callbacks, then registers it.
    void setGameObjectNameForInternal(const std::string& gameObjectName);
    const std::string& GameObjectName() const { return _gameObjectName; }

    void popAlertDialog(const std::string& message);
    void showNetworkAlert();
    bool checkNetworkAvailable();
    bool isTablet();
    void showMoreGames();
    void doNewsBlast();
    void refreshDCIM(const std::string& sFileDir);
    std::string getSDCardPath();
    std::string getAppIconPath();
    std::string getAppName();
    void makeToast(const std::string& message);
    int32_t listAssetFiles(const std::string& path);
    // Saves the encoded image to the album folder dir (the length is not used); the registered
    // receiver hears "OnSaveImageSuccessed" or "OnSaveImageFailed". Nothing off a device.
    void saveToAlbum(const std::vector<uint8_t>* imageBytes, int32_t dataLength, const std::string& dir);
    float densityScale();
    void rateUs();
    void sendEmail(const std::string& subject, const std::string& body);
    void sendEmailAndFilePic(const std::string& subject, const std::string& message,
                             const std::string& fileName);
    void endSession();
    void showLoadingView();
    void removeLoadingView();
    std::string getUserData();
    // True on a device whatever the native side did; false elsewhere.
    bool setUserData(const std::string& jsonData);
    void dataSyncForAndroid();
    void dataSyncByUserid(const std::string& userid);
    bool isAccountAvailable();
    std::string getUserID();
    void goAccountSetting();
    void goNetworkSetting();
    bool isSysNotificationEnabled();
    bool isUserNotificationEnabled();
    void switchNotificationStatus(bool enabled);
    int32_t getFreeSpaceSize();
    void openUrlInApp(const std::string& url);
    // True off a device.
    bool isTestMode();
    void startAutoRateUs();
    void goToNotificationSettings();
    void checkVersion();
    // Opens the store's page on a device; always false.
    bool goToAppStore();
    // False on a device; elsewhere whether one screen side is more than twice the other.
    bool hasNotch();
    void RecordCustomException(const std::string& name, const std::string& message,
                               const std::string& stackTrace);
    bool isInCN();
    int32_t getAppStoreCode();
    // "AppStore" off a device.
    std::string getAppStoreName();
    std::string getPrivacyUrl();
    std::string getTermOfUseUrl();
    std::string getContactUsUrl();
    // The answer arrives as "OnPickImageFinished".
    void pickImageFromAlbum();
    std::string getMainAppUrls();
    // No native call for an empty name.
    void messageTriggerEvent(const std::string& eventName);
    std::string getCommonValue();
    std::string getCommonValueByIndex(int32_t index);
    std::string getCountryCode();
    void startToCheckMicrophone();
    void stopCheckingMicrophone();

    // Nothing on any platform.
    void startToCheckNetwork() {}
    void registerNotification() {}
    void setLanguage(const std::string&) {}
    void SignInWithApple() {}
    void SignInWithFacebook() {}
    void SignInWithWeChat() {}
    void OpenStore(const std::string&, bool, const std::string&, const std::string&, float) {}
    int32_t IsSignedIn() { return -1; }
    bool IsFinishedSignIn() { return false; }
    bool HasInstalledApp(const std::string&) { return false; }
    bool OpenApp(const std::string&) { return false; }

private:
    std::string _gameObjectName;
};

} // namespace shell
