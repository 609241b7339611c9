// The simulated analytics manager: records every call, and every event once more as an analytics
// event line. Any thread.
package com.common.android.analyticscenter;

import com.shell.sim.Simulator;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.TreeMap;

public final class AnalyticsManager {
    public static AnalyticsManager instance;
    private static final String NAME = "com.common.android.analyticscenter.AnalyticsManager";
    private volatile boolean debug = true;

    private static void c(String method, Object... args) {
        Simulator.call(NAME, method, args);
    }

    public void startSession(int type) { c("startSession", type); }
    public void startAllSessions() { c("startAllSessions"); }
    public void endSession() { c("endSession"); }

    public void sendEvent(String action, String label) {
        c("sendEvent", action, label);
        Map<String, Object> data = new LinkedHashMap<>();
        data.put("label", label);
        Simulator.log.event(action, data);
    }

    public void sendEvent(String category, String action, String label, long value) {
        c("sendEvent", category, action, label, value);
        Map<String, Object> data = new LinkedHashMap<>();
        data.put("category", category);
        data.put("label", label);
        data.put("value", value);
        Simulator.log.event(action, data);
    }

    public void sendEventByMap(String eventName, HashMap<String, String> dic) {
        c("sendEventByMap", eventName, new TreeMap<>(dic));
        Simulator.log.event(eventName, new TreeMap<>(dic));
    }

    public void sendScreenEvent(String screenName) { c("sendScreenEvent", screenName); }
    public void setSubAppName(String name) { c("setSubAppName", name); }
    public void setDebugMode(boolean value) { c("setDebugMode", value); debug = value; }
    public boolean getDebugMode() { c("getDebugMode"); return debug; }
    public void setGameObjName(String name) { c("setGameObjName", name); }
    public void setUserProperties(String property, String name) { c("setUserProperties", property, name); }
}
