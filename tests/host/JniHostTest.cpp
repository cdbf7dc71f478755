// The JNI side of the host bridge against a real JVM and a Java test activity: every host
// method of the bridge by name, argument and result types, and the reward message arriving
// at once, never, twice and from another thread.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/Constant.h"
#include "host/HostSettings.h"
#include "host/RewardNode.h"
#include "platform/assets/AssetsFolder.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/host/HostActivity.h"
#include "platform/prefs/PreferenceStore.h"
#include "support/FreshEngine.h"

#ifdef HG_JNI_TEST_JAR
#include "platform/host/jni/JniHost.h"
#endif

#if defined(HG_JNI_TEST_JAR) && defined(__SANITIZE_ADDRESS__)
// The JVM is never destroyed (a process can create only one), so LeakSanitizer finds the
// memory it keeps for itself at exit. Only allocations made inside the JVM's own libraries are
// excused; the bridge's own memory is still checked.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libjava.so\nleak:libzip.so\nleak:libz.so\nleak:libjimage.so\n";
}
#endif

namespace hg {
namespace {

#ifdef HG_JNI_TEST_JAR

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

class JniHostTest : public testing::Test {
  protected:
    void SetUp() override {
        HostActivity::StartMessageDelivery();
        const Loaded<JavaVM*> vm = DesktopJvm::Start(HG_JNI_TEST_JAR);
        ASSERT_TRUE(vm.Ok()) << vm.error;
        JniHostClasses classes;
        classes.playerClass = "org/huegates/test/TestPlayer";
        classes.activityType = "Ljava/lang/Object;";
        host = JniHost::Attach(*vm.data, classes);
        ASSERT_NE(host, nullptr) << testing::PrintToString(log->Lines());
        HostActivity::Call("reset");
        bridge = GameObject::Create("Constant")->AddComponent<Constant>();
        bridge->isTest = false;
        GameObject::Create("RewardNode")->AddComponent<RewardNode>();
        Frame();
        log->Clear();
    }
    void TearDown() override { host.reset(); }

    static void Frame() { Engine::Get().Frame(1.0 / 60); }
    static std::vector<std::string> TakeHostCalls() {
        return SplitLines(HostActivity::CallString("takeCalls", ""));
    }
    static void SetOnHost(const char* key, const char* value) {
        HostActivity::Call("set", key, value);
    }

    test::FreshEngine world;
    LogCapture* log = &world.log;
    std::unique_ptr<JniHost> host;
    Constant* bridge = nullptr;
};

TEST_F(JniHostTest, EveryHostMethodIsCalledByNameWithItsArgumentAndResultTypes) {
    ASSERT_TRUE(HostActivity::IsHostApplication());
    EXPECT_EQ(bridge->getChannel(), "oppo");
    EXPECT_EQ(bridge->sChannel, "oppo");
    EXPECT_EQ(bridge->getAge(), 12);
    EXPECT_EQ(bridge->nAge, 12);
    EXPECT_TRUE(bridge->getReward());
    // A character outside the basic plane crosses as a surrogate pair and comes back whole.
    EXPECT_EQ(bridge->getRuanZhu(), "测试著作权人 𝄞");
    EXPECT_EQ(bridge->getStatus(), 7);
    EXPECT_EQ(bridge->nStatus, 7);
    EXPECT_FALSE(bridge->getAdProj());
    EXPECT_FALSE(bridge->bAdProj);
    EXPECT_EQ(bridge->getPlan(), 3);
    EXPECT_EQ(bridge->nPlan, 3);
    bridge->moreGame();
    bridge->clickYS();
    bridge->clickKF();
    bridge->changeState(0);
    bridge->showTip("你好 there");
    bridge->wuchu();
    bridge->exit();
    EXPECT_EQ(TakeHostCalls(),
              (std::vector<std::string>{"getChannel", "getAge", "getReward", "getRuanZhu",
                                        "getStatus", "getAdProj", "getPlan", "moreGame", "clickYS",
                                        "openDialog 客服邮箱 support@huegates.example",
                                        "changeState 0", "showTip 你好 there", "wuchu", "exit"}));
    // On the host, exit is the host's to do.
    EXPECT_FALSE(Application::QuitRequested());
    EXPECT_TRUE(log->Contains("getChannel：xiaomi"));  // the value before the call
}

TEST_F(JniHostTest, TextThatIsNotUtf8ReachesTheHostAsReplacementCharacters) {
    // An overlong NUL, a lone continuation byte and a cut-off three-byte character.
    bridge->showTip(
        "a\xC0\x80"
        "b\x80"
        "c\xE4\xB8");
    EXPECT_EQ(TakeHostCalls(), std::vector<std::string>{"showTip a\uFFFD"
                                                        "b\uFFFD"
                                                        "c\uFFFD"});
}

TEST(JniSignatureTest, TheArgumentsAndTheExpectedResultMakeTheSignature) {
    const std::vector<HostArgument> none;
    const std::vector<HostArgument> number{int32_t{0}};
    const std::vector<HostArgument> texts{std::string("客服邮箱"), std::string("a@b")};
    EXPECT_EQ(JniHost::Signature(none, HostResult::None), "()V");
    EXPECT_EQ(JniHost::Signature(none, HostResult::Bool), "()Z");
    EXPECT_EQ(JniHost::Signature(none, HostResult::Int), "()I");
    EXPECT_EQ(JniHost::Signature(none, HostResult::String), "()Ljava/lang/String;");
    EXPECT_EQ(JniHost::Signature(number, HostResult::None), "(I)V");
    EXPECT_EQ(JniHost::Signature(texts, HostResult::None),
              "(Ljava/lang/String;Ljava/lang/String;)V");
}

TEST_F(JniHostTest, ARewardArrivesOnTheMainThreadAtTheNextFrame) {
    int rewards = 0;
    bridge->openVideo([&] { ++rewards; });
    EXPECT_EQ(rewards, 0);  // sent during the call, delivered only at the next frame
    Frame();
    EXPECT_EQ(rewards, 1);
    Frame();
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(TakeHostCalls(), std::vector<std::string>{"openVideo"});
    EXPECT_TRUE(log->Contains("RewardSuccess"));
}

TEST_F(JniHostTest, AVideoWhoseRewardNeverArrivesChangesNothing) {
    SetOnHost("reward", "never");
    int rewards = 0;
    bridge->openVideo([&] { ++rewards; });
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(rewards, 0);
}

TEST_F(JniHostTest, TwoRewardsForOneRequestRunTheCallbackTwice) {
    SetOnHost("reward", "twice");
    int rewards = 0;
    bridge->openVideo([&] { ++rewards; });
    Frame();
    EXPECT_EQ(rewards, 2);
}

TEST_F(JniHostTest, ARewardFromAnotherThreadWaitsForTheMainThreadsNextFrame) {
    SetOnHost("reward", "thread");
    int rewards = 0;
    bridge->openVideo([&] { ++rewards; });
    HostActivity::Call("joinRewardThread");
    EXPECT_EQ(rewards, 0);
    Frame();
    EXPECT_EQ(rewards, 1);
}

TEST_F(JniHostTest, OnlyTheLatestRequestsCallbackRuns) {
    SetOnHost("reward", "never");
    std::vector<int> ran;
    bridge->openVideo([&] { ran.push_back(1); });
    bridge->openVideo([&] { ran.push_back(2); });
    HostActivity::SendMessage("RewardNode", "RewardSuccess", "");
    Frame();
    EXPECT_EQ(ran, std::vector<int>{2});
}

TEST_F(JniHostTest, AMissingMethodOrAThrowingHostIsLoggedAndAnswersTheFallback) {
    EXPECT_EQ(HostActivity::CallInt("noSuchMethod", 42), 42);
    EXPECT_TRUE(log->Contains("Host call noSuchMethod failed"));
    HostActivity::Call("fails");
    EXPECT_TRUE(log->Contains("the host is broken"));
    // The bridge still works after both.
    EXPECT_EQ(bridge->getAge(), 12);
}

#else

TEST(JniHostTest, NeedsAJvm) {
    GTEST_SKIP() << "No JDK was found when the build was configured, so the JNI host bridge "
                    "is not built: install openjdk-17-jdk-headless (scripts/deps.sh does) and "
                    "configure again";
}

#endif

}  // namespace
}  // namespace hg
