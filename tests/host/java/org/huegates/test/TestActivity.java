package org.huegates.test;

import java.util.ArrayList;
import java.util.List;
import org.huegates.HostBridge;

/**
 * A host activity for tests: it answers every method the game calls, records each call, and
 * delivers the reward of a rewarded video as the test asks: at once, never, twice, or later
 * from a thread of its own.
 */
public final class TestActivity {
    private final List<String> calls = new ArrayList<>();
    private String channel = "oppo";
    private int age = 12;
    private String rewardMode = "now";
    private Thread rewardThread;

    private synchronized void note(String call) {
        calls.add(call);
    }

    // Set up by the test through the bridge itself.
    public void set(String key, String value) {
        switch (key) {
            case "channel": channel = value; break;
            case "age": age = Integer.parseInt(value); break;
            case "reward": rewardMode = value; break;
            default: throw new IllegalArgumentException("unknown setting " + key);
        }
    }

    public synchronized void reset() throws InterruptedException {
        joinRewardThread();
        calls.clear();
        channel = "oppo";
        age = 12;
        rewardMode = "now";
        rewardThread = null;
    }

    public synchronized String takeCalls() {
        String joined = String.join("\n", calls);
        calls.clear();
        return joined;
    }

    public void joinRewardThread() throws InterruptedException {
        if (rewardThread != null) rewardThread.join();
    }

    private static void reward() {
        HostBridge.sendMessage("RewardNode", "RewardSuccess", "");
    }

    public void openVideo() {
        note("openVideo");
        switch (rewardMode) {
            case "now": reward(); break;
            case "twice": reward(); reward(); break;
            case "thread":
                rewardThread = new Thread(TestActivity::reward);
                rewardThread.start();
                break;
            default: break; // "never": the player closed the video early
        }
    }

    public boolean getReward() { note("getReward"); return true; }
    public String getChannel() { note("getChannel"); return channel; }
    public int getAge() { note("getAge"); return age; }
    public String getRuanZhu() { note("getRuanZhu"); return "测试著作权人 𝄞"; }
    public int getStatus() { note("getStatus"); return 7; }
    public boolean getAdProj() { note("getAdProj"); return false; }
    public int getPlan() { note("getPlan"); return 3; }
    public void moreGame() { note("moreGame"); }
    public void clickYS() { note("clickYS"); }
    public void openDialog(String title, String address) { note("openDialog " + title + " " + address); }
    public void exit() { note("exit"); }
    public void changeState(int state) { note("changeState " + state); }
    public void showTip(String tip) { note("showTip " + tip); }
    public void wuchu() { note("wuchu"); }
    public void fails() { throw new IllegalStateException("the host is broken"); }
}
