// The simulated permission manager: a request is answered "onPermissionGranted" or
// "onPermissionDenied" (the profile's permissions) with the request code. Any thread.
package com.common.android.permission;

import com.shell.sim.Simulator;

public final class PermissionHelper {
    public static PermissionHelper instance;
    private volatile String gameObject = "";

    public void setGameObjectName(String name) {
        Simulator.call("com.common.android.permission.PermissionHelper", "setGameObjectName", name);
        gameObject = name;
    }

    public void requestRuntimePermissionsForShell3D(int requestCode, long permission) {
        Simulator.call("com.common.android.permission.PermissionHelper", "requestRuntimePermissionsForShell3D",
                       requestCode, permission);
        boolean granted = !"denied".equals(Simulator.profile.text("permissions", "granted"));
        Simulator.send(gameObject, granted ? "onPermissionGranted" : "onPermissionDenied",
                       String.valueOf(requestCode), 0);
    }
}
