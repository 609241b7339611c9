// The simulated cross-promotion manager: icon and button paths from the profile; "init" announces the
// downloaded images, "show" the promotion view appearing and closing. Callbacks go to the object named
// by setGameObjName. Any thread.
package com.common.android.moregame;

import com.shell.sim.Simulator;
import java.util.ArrayList;
import java.util.List;

public final class MoreGames {
    public static MoreGames instance;
    private static final String NAME = "com.common.android.moregame.MoreGames";
    private volatile String gameObject = "";

    private static void c(String method, Object... args) {
        Simulator.call(NAME, method, args);
    }

    private static String text(String key) {
        return Simulator.profile.text("more_games." + key, "");
    }

    public void setGameObjName(String name) { c("setGameObjName", name); gameObject = name; }

    public String getIconsPathForShlel3D() {
        c("getIconsPathForShlel3D");
        List<String> icons = new ArrayList<>();
        for (Object icon : Simulator.profile.list("more_games.icons"))
            icons.add(String.valueOf(icon));
        return String.join(",", icons);
    }

    public String getButtonImagePath() { c("getButtonImagePath"); return text("button_image"); }
    public String getDefaultAppIconPath() { c("getDefaultAppIconPath"); return text("default_icon"); }
    public String getFirstAppIconPath() { c("getFirstAppIconPath"); return text("first_icon"); }
    public String getSmallButtonImagePath() { c("getSmallButtonImagePath"); return text("small_button"); }

    public void init() {
        c("init");
        Simulator.send(gameObject, "OnMoreGameDownloadImagesFinished", "",
                       Simulator.profile.number("more_games.images_ms", 0));
    }

    public void show(int animation) {
        c("show", animation);
        Simulator.send(gameObject, "OnMoreGameDidAppear", "", 0);
        Simulator.send(gameObject, "OnMoreGameDidDisappear", "", Simulator.profile.number("more_games.view_ms", 0));
    }

    public void clickedMoreGameButton(int index) { c("clickedMoreGameButton", index); }
    public void moreGameIconChanged(int index) { c("moreGameIconChanged", index); }
}
