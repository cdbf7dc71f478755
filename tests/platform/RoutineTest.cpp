#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace hg {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class RoutineTest : public testing::Test {
  protected:
    void SetUp() override {
        Engine::Get().Reset();
        host = GameObject::Create("host")->AddComponent<Host>();
    }
    void TearDown() override { Engine::Get().Reset(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Get().Frame(kFrame);
    }
    struct Host : Component {};
    Host* host = nullptr;
};

Routine MarkAfterSeconds(float seconds, std::vector<int64_t>& marks) {
    marks.push_back(Time::frameCount());
    co_await WaitSeconds{seconds};
    marks.push_back(Time::frameCount());
}

TEST_F(RoutineTest, RunsAtOnceThenResumesWhenTheWaitIsOver) {
    std::vector<int64_t> marks;
    host->StartRoutine(MarkAfterSeconds(1, marks));
    EXPECT_EQ(marks, (std::vector<int64_t>{0}));
    Frames(59);
    EXPECT_EQ(marks.size(), 1u);
    Frames(1);
    EXPECT_EQ(marks, (std::vector<int64_t>{0, 60})) << "one second is sixty frames, not 61";
}

Routine WaitScaled(bool& scaledDone) {
    co_await WaitSeconds{0.5f};
    scaledDone = true;
}

Routine WaitReal(bool& done) {
    co_await WaitRealSeconds{0.5f};
    done = true;
}

TEST_F(RoutineTest, ScaledWaitsStopAtTimeScaleZeroWhileUnscaledGoOn) {
    bool scaled = false;
    bool unscaled = false;
    host->StartRoutine(WaitScaled(scaled));
    host->StartRoutine(WaitReal(unscaled));
    Time::timeScale = 0;
    Frames(60);
    EXPECT_FALSE(scaled);
    EXPECT_TRUE(unscaled);
    Time::timeScale = 1;
    Frames(30);
    EXPECT_TRUE(scaled);
}

Routine Forever(int& ticks) {
    for (;;) {
        ++ticks;
        co_await NextFrame{};
    }
}

TEST_F(RoutineTest, RoutineDiesWithItsObject) {
    int ticks = 0;
    host->StartRoutine(Forever(ticks));
    Frames(3);
    EXPECT_EQ(ticks, 4);
    Destroy(&host->gameObject());
    Frames(3);
    EXPECT_EQ(ticks, 5) << "it still ran in the frame of the Destroy, then never again";
    EXPECT_EQ(Engine::Get().RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, StoppedRoutineNeverResumes) {
    int ticks = 0;
    const RoutineId id = host->StartRoutine(Forever(ticks));
    host->StopRoutine(id);
    Frames(3);
    EXPECT_EQ(ticks, 1);
}

Routine WaitFor(const bool& flag, bool& done) {
    co_await WaitUntil{[&flag] { return flag; }};
    done = true;
}

TEST_F(RoutineTest, WaitUntilChecksOnceAFrame) {
    bool flag = false;
    bool done = false;
    host->StartRoutine(WaitFor(flag, done));
    Frames(2);
    EXPECT_FALSE(done);
    flag = true;
    Frames(1);
    EXPECT_TRUE(done);
}

Routine Throws() {
    co_await NextFrame{};
    throw std::runtime_error("boom");
}

TEST_F(RoutineTest, ExceptionIsLoggedAndEndsOnlyThatRoutine) {
    LogCapture log;
    host->StartRoutine(Throws());
    Frames(2);
    EXPECT_TRUE(log.Contains("boom"));
    EXPECT_EQ(Engine::Get().RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, RepeatingCallStartsAfterItsDelayAndStopsWhenCancelled) {
    std::vector<int64_t> calls;
    host->InvokeRepeating("UpdateTimer", 1, 0.5f, [&] { calls.push_back(Time::frameCount()); });
    EXPECT_TRUE(host->IsInvoking("UpdateTimer"));
    Frames(120);
    EXPECT_EQ(calls, (std::vector<int64_t>{60, 90, 120}));
    host->CancelInvoke("UpdateTimer");
    EXPECT_FALSE(host->IsInvoking("UpdateTimer"));
    Frames(60);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(RoutineTest, CancelByNameLeavesOtherNamesRunning) {
    int a = 0;
    int b = 0;
    host->InvokeRepeating("A", 0, 0.1f, [&] { ++a; });
    host->Invoke("B", 0.5f, [&] { ++b; });
    host->CancelInvoke("A");
    Frames(60);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1) << "a delayed call runs once";
}

TEST_F(RoutineTest, RepeatingCallsStopAtTimeScaleZero) {
    int calls = 0;
    host->InvokeRepeating("Tick", 0.1f, 0.1f, [&] { ++calls; });
    Time::timeScale = 0;
    Frames(60);
    EXPECT_EQ(calls, 0);
}

TEST_F(RoutineTest, RepeatingCallDiesWithItsObject) {
    int calls = 0;
    host->InvokeRepeating("Tick", 0, 0.1f, [&] { ++calls; });
    Frames(1);
    Destroy(&host->gameObject());
    Frames(60);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace hg
