package org.huegates.test;

/** Stands in for the player class that keeps the current activity on a phone. */
public final class TestPlayer {
    public static Object currentActivity = new TestActivity();

    private TestPlayer() {}
}
