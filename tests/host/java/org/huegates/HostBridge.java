package org.huegates;

/** The game's side of the messages the host sends; the native method is registered by it. */
public final class HostBridge {
    public static native void sendMessage(String objectName, String method, String argument);

    private HostBridge() {}
}
