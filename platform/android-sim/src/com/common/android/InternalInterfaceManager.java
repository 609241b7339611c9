// The simulated internal services manager: every method the app calls, answering from the profile and
// sending the callbacks (network, user data, microphone, picked image, news, rating, upgrade) to the
// object named by setGameObjectName. Any thread.
package com.common.android;

import com.shell.sim.Simulator;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

public final class InternalInterfaceManager {
    public static InternalInterfaceManager instance;
    private static final String NAME = "com.common.android.InternalInterfaceManager";
    private volatile String gameObject = "";
    private volatile boolean notifications = true;

    private static void c(String method, Object... args) {
        Simulator.call(NAME, method, args);
    }

    private static String text(String key) {
        return Simulator.profile.text(key, "");
    }

    private void send(String method, String payload) {
        Simulator.send(gameObject, method, payload, 0);
    }

    public String callbackObject() {
        return gameObject;
    }

    public void setGameObjectName(String name) { c("setGameObjectName", name); gameObject = name; }
    public void doNewsBlast() { c("doNewsBlast"); send("NBViewDidShow", ""); }
    public void rateUs() { c("rateUs"); send("willShowStoreProductViewController", ""); }
    public void rateUsInApp() { c("rateUsInApp"); }
    public void dissmissRateUs() { c("dissmissRateUs"); send("dismissedStoreProductViewController", ""); }
    public boolean isRate() { c("isRate"); return Simulator.profile.flag("rated", false); }
    public void openUrl(String url) { c("openUrl", url); }
    public void refreshDCIM(String path) { c("refreshDCIM", path); }
    public String getSdCardPath() { c("getSdCardPath"); return Simulator.profile.text("sdcard_path", null); }
    public void popAlertDialog(String message) { c("popAlertDialog", message); }
    public void sendMailByIntent(String subject, String message) { c("sendMailByIntent", subject, message); }
    public void sendEmailAndFilePic(String subject, String message, String path) {
        c("sendEmailAndFilePic", subject, message, path);
        send("OnShareSuccessed", "");
    }
    public void showMoreGame() { c("showMoreGame"); }
    public void makeToast(String message) { c("makeToast", message); }
    public boolean checkNetworkAvailable() {
        c("checkNetworkAvailable");
        return !"none".equals(Simulator.profile.text("network", "wifi"));
    }
    public boolean isTablet() { c("isTablet"); return Simulator.profile.flag("tablet", false); }
    public float densityScale() { c("densityScale"); return (float) Simulator.profile.real("density", 1.0); }
    public int listAssetFiles(String path) { c("listAssetFiles", path); return (int) Simulator.profile.number("asset_files", 0); }
    public void endSession() { c("endSession"); }
    public void showNetworkAlertDlg() { c("showNetworkAlertDlg"); }
    public void showLoadingView() { c("showLoadingView"); }
    public void closeLoadingView() { c("closeLoadingView"); }
    public void userDataSync() { c("userDataSync"); }
    public void dataManualRestore(String userid) {
        c("dataManualRestore", userid);
        if (Simulator.profile.get("user_data") != null)
            send("OnRestoreUserDataSuccessfully", text("user_data"));
        else
            send("OnRestoreUserDataFailed", "no user data");
    }
    public boolean isAccountLoggedin() { c("isAccountLoggedin"); return Simulator.profile.flag("account", false); }
    public String getUserData() { c("getUserData"); return text("user_data"); }
    public String getUserId() { c("getUserId"); return text("user_id"); }
    public void updateUserData(String json) { c("updateUserData", json); }
    public void goAddAccountSetting() { c("goAddAccountSetting"); }
    public void goNetworkSetting() { c("goNetworkSetting"); }
    public void openUrlInAPP(String url) { c("openUrlInAPP", url); }
    public int getFreeSpace() { c("getFreeSpace"); return (int) Simulator.profile.number("free_space", 1024); }
    public boolean isDebug() { c("isDebug"); return Simulator.profile.flag("test_mode", false); }
    public void enableNotification() { c("enableNotification"); notifications = true; }
    public void disableNotificaton() { c("disableNotificaton"); notifications = false; }
    public boolean getUserNotificationStatus() { c("getUserNotificationStatus"); return notifications; }
    public void goNotificationSetting() { c("goNotificationSetting"); }
    public boolean isSystemNotificationAvailable() {
        c("isSystemNotificationAvailable");
        return Simulator.profile.flag("system_notifications", true);
    }
    public void checkAppVersion() { c("checkAppVersion"); send("OnNeedUpgradeVersion", Simulator.profile.text("upgrade", "false")); }
    public void go2MarketDetail() { c("go2MarketDetail"); }
    public void recordShellException(String name, String message, String stackTrace) {
        c("recordShellException", name, message, stackTrace);
    }
    public void selectImageFromAlbum() {
        c("selectImageFromAlbum");
        Object path = Simulator.profile.get("picked_image");
        if (path == null) {
            send("OnPickImageFinished", "");
            return;
        }
        Map<String, Object> payload = new LinkedHashMap<>();
        payload.put("path", String.valueOf(path));
        send("OnPickImageFinished", com.shell.sim.Json.write(payload));
    }
    public String getMainAppDynamicUrls() { c("getMainAppDynamicUrls"); return text("remote_urls"); }
    public boolean isCN() { c("isCN"); return Simulator.profile.flag("mainland_china", false); }
    public void inAppMsgTriggerEvent(String eventName) { c("inAppMsgTriggerEvent", eventName); }
    public String getCommonKeyValue() { c("getCommonKeyValue"); return text("common_value"); }
    public String getCommonKeyValueByIndex(int index) {
        c("getCommonKeyValueByIndex", index);
        List<Object> values = Simulator.profile.list("common_values");
        return index >= 0 && index < values.size() ? String.valueOf(values.get(index)) : "";
    }
    public String getCountryCode() { c("getCountryCode"); return text("country_code"); }
    public void startToCheckMicrophone() {
        c("startToCheckMicrophone");
        for (Object step : Simulator.profile.list("microphone")) {
            if (!(step instanceof Map))
                continue;
            Map<?, ?> m = (Map<?, ?>) step;
            Map<String, Object> status = new LinkedHashMap<>();
            for (String key : new String[] {"volume", "state", "error"})
                if (m.containsKey(key))
                    status.put(key, m.get(key));
            long after = m.get("after_ms") instanceof Number ? ((Number) m.get("after_ms")).longValue() : 0;
            Simulator.send(gameObject, "MicrophoneStatusInfo", com.shell.sim.Json.write(status), after);
        }
    }
    public void stopCheckingMicrophone() { c("stopCheckingMicrophone"); }
    public String getAppIconPath() { c("getAppIconPath"); return text("app_icon_path"); }
    public String getAppName() { c("getAppName"); return text("app_name"); }
    public int getAppStoreCode() { c("getAppStoreCode"); return (int) Simulator.profile.number("store_code", 0); }
    public String getAppStoreName() { c("getAppStoreName"); return Simulator.profile.text("store_name", "gp"); }
    public String getPrivacyUrl() { c("getPrivacyUrl"); return text("privacy_url"); }
    public String getTermOfUseUrl() { c("getTermOfUseUrl"); return text("term_of_use_url"); }
    public String getContactUsUrl() { c("getContactUsUrl"); return text("contact_us_url"); }
}
