// The current activity of the simulated app (the static field currentActivity): the calls the app
// makes on its activity. Any thread.
package com.shell.sim;

public final class SimActivity {
    public static SimActivity currentActivity;
    public volatile boolean canShowAd = true;
    public volatile boolean quit;

    public void quitGame() {
        Simulator.call("SimActivity", "quitGame");
        quit = true;
    }

    public void setCanShowAd(boolean b) {
        Simulator.call("SimActivity", "setCanShowAd", b);
        canShowAd = b;
    }
}
