// The simulated ads manager: each ad kind (banner 2720, interstitial 2722, cross-promotion 2723,
// rewarded 2724, native 2725) is available or not by the profile; a shown ad is announced with
// "OnAdsExpanded" after show_ms and, for the full-screen kinds, closed after close_ms more
// ("OnRewarded" first for a rewarded video, then "OnAdsWillCollapse" and "OnAdsCollapsed"); an
// unavailable kind with a profile error answers "OnAdsFailed". Any thread.
package com.common.android.ads;

import com.shell.sim.Json;
import com.shell.sim.Simulator;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.TreeMap;

public final class AdsManager {
    public static AdsManager instance;
    private static final String NAME = "com.common.android.ads.AdsManager";
    private volatile String gameObject = "";
    private volatile boolean bannerShowing;

    private static void c(String method, Object... args) {
        Simulator.call(NAME, method, args);
    }

    private static String kind(int adType) {
        switch (adType) {
        case 2720: return "banner";
        case 2722: return "interstitial";
        case 2723: return "cross";
        case 2724: return "rewarded";
        case 2725: return "native";
        default: return "unknown";
        }
    }

    private static String adPayload(int adType, String key, Object value) {
        Map<String, Object> payload = new LinkedHashMap<>();
        payload.put("ad_type", (long) adType);
        payload.put(key, value);
        return Json.write(payload);
    }

    private boolean show(int adType) {
        String k = "ads." + kind(adType) + ".";
        long showMs = Simulator.profile.number(k + "show_ms", 0);
        if (!Simulator.profile.flag(k + "available", false)) {
            Object error = Simulator.profile.get(k + "error");
            if (error != null)
                Simulator.send(gameObject, "OnAdsFailed", adPayload(adType, "error_msg", String.valueOf(error)), showMs);
            return false;
        }
        Simulator.send(gameObject, "OnAdsExpanded", adPayload(adType, "ad_id", Simulator.profile.text(k + "ad_id", "")),
                       showMs);
        if (adType == 2720) {
            bannerShowing = true;
            return true;
        }
        if (adType < 2722 || adType > 2724)
            return true;
        long closeAt = showMs + Simulator.profile.number(k + "close_ms", 0);
        if (adType == 2724) {
            Object reward = Simulator.profile.get(k + "reward");
            Simulator.send(gameObject, "OnRewarded", reward == null ? "{\"item_name\":\"reward\",\"amount\":1}"
                                                                     : Json.write(reward), closeAt);
        }
        Simulator.send(gameObject, "OnAdsWillCollapse", adPayload(adType, "ad_id", ""), closeAt);
        Simulator.send(gameObject, "OnAdsCollapsed", adPayload(adType, "ad_id", ""), closeAt);
        return true;
    }

    public boolean showAd(int adType) {
        c("showAd", adType);
        return show(adType);
    }

    public boolean showAdWithInfo(int adType, HashMap<String, String> info) {
        c("showAdWithInfo", adType, new TreeMap<>(info));
        return show(adType);
    }

    public void removeAd(int adType) {
        c("removeAd", adType);
        if (adType == 2720 && bannerShowing) {
            bannerShowing = false;
            Simulator.send(gameObject, "OnAdsCollapsed", adPayload(adType, "ad_id", ""), 0);
        }
    }

    public void setBannerPosition(int adType, int position) { c("setBannerPosition", adType, position); }
    public void setGameObjName(String name) { c("setGameObjName", name); gameObject = name; }
    public int getAdBannerWidth(int adType) { c("getAdBannerWidth", adType); return (int) Simulator.profile.number("ads.banner.width", 0); }
    public int getAdBannerHeight(int adType) { c("getAdBannerHeight", adType); return (int) Simulator.profile.number("ads.banner.height", 0); }
    public void recoveryAds() { c("recoveryAds"); }
    public void interruptAds() { c("interruptAds"); }
    public void notifyToPreloadAds() { c("notifyToPreloadAds"); }
    public boolean isBannerShowing() { c("isBannerShowing"); return bannerShowing; }
}
