// The native method through which Java code sends a message (object name, method name, text payload)
// into the engine's message queue; registered by the engine when it connects to this VM. Any thread.
package com.shell.bridge;

public final class NativeMessenger {
    private NativeMessenger() {}

    public static native void sendMessage(String objectName, String methodName, String payload);
}
