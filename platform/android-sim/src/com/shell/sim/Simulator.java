// The simulated device: loads the profile, publishes the native managers' singletons (their static
// "instance" fields) and the current activity, records every call, and sends the native callbacks
// back to the engine through NativeMessenger, at once or after the profile's delay in milliseconds
// (on a timer thread, as the real SDK does from its own threads). Started once per process.
//
// Profile keys (all optional): store_name, store_code, test_mode, mainland_china, network ("wifi",
// "carrier", "none"), tablet, density, free_space, country_code, app_name, app_icon_path,
// privacy_url, term_of_use_url, contact_us_url, common_value, common_values [..], remote_urls (the
// RemoteConfig object or its text), user_data, user_id, account, upgrade ("true"/"false"),
// sdcard_path, picked_image, permissions ("granted"/"denied"), network_ready_ms, network_payload,
// microphone [{after_ms, state, volume, error}], more_games {icons [..], button_image, default_icon,
// first_icon, small_button, images_ms}, ads {banner|interstitial|cross|rewarded|native: {available,
// show_ms, close_ms, ad_id, error, width, height, reward {item_name, amount, isskipped}}},
// throw {methodName: message} (that method throws IllegalStateException(message)).
package com.shell.sim;

import com.common.android.InternalInterfaceManager;
import com.common.android.ads.AdsManager;
import com.common.android.analyticscenter.AnalyticsManager;
import com.common.android.moregame.MoreGames;
import com.common.android.permission.PermissionHelper;
import com.common.android.utils.ZetSDK;
import com.shell.bridge.NativeMessenger;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.concurrent.Executors;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.TimeUnit;

public final class Simulator {
    public static Profile profile;
    public static CallLog log;
    private static ScheduledExecutorService timer;

    private Simulator() {}

    // Throws when the profile cannot be read or is not a JSON object, or the log cannot be opened.
    public static synchronized void start(String profilePath, String logPath) throws IOException {
        profile = new Profile(new String(Files.readAllBytes(Paths.get(profilePath)), StandardCharsets.UTF_8));
        CallLog previous = log;
        log = new CallLog(logPath);
        if (previous != null)
            previous.close();
        if (timer == null)
            timer = Executors.newSingleThreadScheduledExecutor(r -> {
                Thread t = new Thread(r, "android-sim callbacks");
                t.setDaemon(true);
                return t;
            });
        // A second start reloads the profile and the log; the managers, once published, stay.
        if (InternalInterfaceManager.instance == null)
            InternalInterfaceManager.instance = new InternalInterfaceManager();
        if (AdsManager.instance == null)
            AdsManager.instance = new AdsManager();
        if (AnalyticsManager.instance == null)
            AnalyticsManager.instance = new AnalyticsManager();
        if (MoreGames.instance == null)
            MoreGames.instance = new MoreGames();
        if (PermissionHelper.instance == null)
            PermissionHelper.instance = new PermissionHelper();
        if (ZetSDK.instance == null)
            ZetSDK.instance = new ZetSDK();
        if (SimActivity.currentActivity == null)
            SimActivity.currentActivity = new SimActivity();
    }

    // Records the call; throws when the profile says this method fails.
    public static void call(String className, String method, Object... args) {
        log.call(className, method, args);
        Object failure = profile.get("throw." + method);
        if (failure != null)
            throw new IllegalStateException(String.valueOf(failure));
    }

    // Sends a callback message after delayMs (at once, from the calling thread, when it is 0 or less).
    public static void send(String objectName, String method, String payload, long delayMs) {
        if (objectName == null || objectName.isEmpty())
            return;
        if (delayMs <= 0) {
            NativeMessenger.sendMessage(objectName, method, payload);
            return;
        }
        timer.schedule(() -> NativeMessenger.sendMessage(objectName, method, payload), delayMs,
                       TimeUnit.MILLISECONDS);
    }
}
