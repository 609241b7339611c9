// The simulated SDK utility class: "shellIsReady" answers with the network check ("OnNetworkIsReady"
// after the profile's network_ready_ms) and, when the profile has user data, "OnUserDataIsReady".
// Any thread.
package com.common.android.utils;

import com.common.android.InternalInterfaceManager;
import com.shell.sim.Simulator;

public final class ZetSDK {
    public static ZetSDK instance;

    public void shellIsReady() {
        Simulator.call("com.common.android.utils.ZetSDK", "shellIsReady");
        String target = InternalInterfaceManager.instance.callbackObject();
        if (target.isEmpty())
            target = "[PluginManager]";
        long delay = Simulator.profile.number("network_ready_ms", 0);
        Simulator.send(target, "OnNetworkIsReady", Simulator.profile.text("network_payload",
                       Simulator.profile.text("network", "wifi")), delay);
        if (Simulator.profile.get("user_data") != null)
            Simulator.send(target, "OnUserDataIsReady", Simulator.profile.text("user_data", ""), delay);
    }
}
