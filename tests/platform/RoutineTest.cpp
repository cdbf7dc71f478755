/*
 * Steps the engine by hand, frame by frame, and checks when routines and delayed or repeating
 * calls run and what ends them. Each test starts work on a host component, advances a chosen
 * number of frames, then looks at counters or frame numbers the work has left behind. Frames are a
 * sixtieth of a second unless a test gives its own lengths, so seconds turn into exact frame
 * counts. The parameterised suites cover routines that stop themselves, changes of the object's
 * state, and the schedule of repeating calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace hg {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class RoutineTest : public testing::Test {
  protected:
    // The engine is one object shared by the whole process, so it is reset both before and after
    // each test. Tests rely on that to undo Time::timeScale too, which one of them leaves at 0.
    void SetUp() override {
        Engine::Get().ResetForTest();
        host = GameObject::Create("host")->AddComponent<Host>();
    }
    void TearDown() override { Engine::Get().ResetForTest(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Get().Frame(kFrame);
    }
    struct Host : Component {};
    Host* host = nullptr;
};

// The coroutine keeps a reference to the vector, not a copy, so the vector must live as long as
// the routine may still run. The other routines here take their counters and flags the same way.
Routine MarkAfterSeconds(float seconds, std::vector<int64_t>& marks) {
    marks.push_back(Time::frameCount());
    co_await WaitSeconds{seconds};
    marks.push_back(Time::frameCount());
}

// The first mark is frame 0 because StartRoutine runs the body up to its first wait before it
// returns. Adding 1/60 sixty times need not give exactly 1 in floating point, so a bare comparison
// could end the wait a frame late.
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
    // Sixty frames now add a second of real time but no game time, so only the unscaled half
    // second runs out. At scale 1 again, thirty frames make up the scaled half second.
    Time::timeScale = 0;
    Frames(60);
    EXPECT_FALSE(scaled);
    EXPECT_TRUE(unscaled);
    Time::timeScale = 1;
    Frames(30);
    EXPECT_TRUE(scaled);
}

// Counts once at the start and once per resume, so after n frames an undisturbed routine has
// counted n + 1.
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
    // Destroy takes effect at the end of a frame, not at the call. The count goes from 4 to 5 in
    // the next frame and then stands still.
    Destroy(&host->gameObject());
    Frames(3);
    EXPECT_EQ(ticks, 5) << "it still ran in the frame of the Destroy, then never again";
    EXPECT_EQ(Engine::Get().RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, StoppedRoutineNeverResumes) {
    int ticks = 0;
    const RoutineId id = host->StartRoutine(Forever(ticks));
    // Stopped before any frame has run, so the only tick is the one made inside StartRoutine.
    host->StopRoutine(id);
    Frames(3);
    EXPECT_EQ(ticks, 1);
}

Routine WaitFor(const bool& flag, bool& done) {
    // The lambda refers to the caller's flag itself, so a change made between frames is seen at
    // the next check.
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
    // The wait moves the throw into a later frame, so the exception leaves a resume made by the
    // engine and not the StartRoutine call.
    co_await NextFrame{};
    throw std::runtime_error("boom");
}

TEST_F(RoutineTest, ExceptionIsLoggedAndEndsOnlyThatRoutine) {
    LogCapture log;
    host->StartRoutine(Throws());
    // If the engine let the exception through, it would come out of this call and fail the test.
    Frames(2);
    EXPECT_TRUE(log.Contains("boom"));
    EXPECT_EQ(Engine::Get().RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, RepeatingCallStartsAfterItsDelayAndStopsWhenCancelled) {
    std::vector<int64_t> calls;
    host->InvokeRepeating("UpdateTimer", 1, 0.5f, [&] { calls.push_back(Time::frameCount()); });
    EXPECT_TRUE(host->IsInvoking("UpdateTimer"));
    Frames(120);
    // A delay of 1 second is 60 frames and an interval of half a second is 30, hence 60, 90 and
    // 120.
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
    // "A" has no delay, yet cancelling it before the first frame leaves its count at 0: a call
    // with delay 0 waits for the next frame instead of running at once.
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
    // The call with no delay runs in this first frame. The next is due 0.1 seconds later, six
    // frames on, and by then the object is gone.
    Frames(1);
    Destroy(&host->gameObject());
    Frames(60);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace hg

// --- A routine that stops itself -----------------------------------------------------------

namespace hg {
namespace {

// GoogleTest builds test names from this text, so each case name must be unique within its suite
// and use only letters, digits and underscores.
template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& param) {
    return param.param.name;
}

// Each routine notes 1 before it stops itself, 2 after the stop in the same run, and 3 after
// its next wait, which it must never reach.
using Steps = std::vector<int>;
using SelfStopper = Routine (*)(Component& host, const RoutineId& self, Steps& steps);

// Here the stop comes while StartRoutine is still running the body. It must not destroy the
// coroutine on the spot, since the code is still executing in it; the routine runs on to its next
// wait and is dropped there.
Routine StopsAllInItsFirstRun(Component& host, const RoutineId&, Steps& steps) {
    steps.push_back(1);
    host.StopAllRoutines();
    steps.push_back(2);
    co_await NextFrame{};
    steps.push_back(3);
}

Routine StopsAllAfterAResume(Component& host, const RoutineId&, Steps& steps) {
    co_await NextFrame{};
    steps.push_back(1);
    host.StopAllRoutines();
    steps.push_back(2);
    co_await WaitSeconds{0.1f};
    steps.push_back(3);
}

// The id exists only once StartRoutine has returned. That is why it arrives by reference and is
// read after the first wait, when the test has filled it in.
Routine StopsItsOwnIdAfterAResume(Component& host, const RoutineId& self, Steps& steps) {
    co_await NextFrame{};
    steps.push_back(1);
    host.StopRoutine(self);
    steps.push_back(2);
    co_await NextFrame{};
    steps.push_back(3);
}

// Reaches its own end after it was stopped, so both ways of finishing meet in one run and the
// engine must release the routine just once.
Routine StopsAllThenReturns(Component& host, const RoutineId&, Steps& steps) {
    co_await NextFrame{};
    steps.push_back(1);
    host.StopAllRoutines();
    steps.push_back(2);
}

Routine DeactivatesItsObject(Component& host, const RoutineId&, Steps& steps) {
    co_await NextFrame{};
    steps.push_back(1);
    host.gameObject().SetActive(false);
    steps.push_back(2);
    co_await NextFrame{};
    steps.push_back(3);
}

// The co_return is what makes this function a coroutine, as it has no wait of its own.
Routine StopsAllAtOnce(Component& host) {
    host.StopAllRoutines();
    co_return;
}

Routine StopsAllFromARoutineItStarts(Component& host, const RoutineId&, Steps& steps) {
    co_await NextFrame{};
    steps.push_back(1);
    // The inner routine runs to its end inside this call and stops the outer one, which is still
    // on the call stack. The outer one must still get to step 2.
    host.StartRoutine(StopsAllAtOnce(host));
    steps.push_back(2);
    co_await NextFrame{};
    steps.push_back(3);
}

struct SelfStopCase {
    const char* name;
    SelfStopper routine;
};

class RoutineThatStopsItself : public RoutineTest,
                               public testing::WithParamInterface<SelfStopCase> {};

TEST_P(RoutineThatStopsItself, RunsOnToItsNextWaitAndNeverResumes) {
    Steps steps;
    RoutineId self = 0;
    // The routine is created with a reference to self while it is still 0; the assignment happens
    // after the first run.
    self = host->StartRoutine(GetParam().routine(*host, self, steps));
    Frames(5);
    EXPECT_EQ(steps, (Steps{1, 2}));
    // The steps show that the routine did not resume; the count shows that the engine no longer
    // holds it.
    EXPECT_EQ(Engine::Get().RunningRoutineCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Routines, RoutineThatStopsItself,
    testing::Values(SelfStopCase{"StopsAllInItsFirstRun", StopsAllInItsFirstRun},
                    SelfStopCase{"StopsAllAfterAResume", StopsAllAfterAResume},
                    SelfStopCase{"StopsItsOwnIdAfterAResume", StopsItsOwnIdAfterAResume},
                    SelfStopCase{"StopsAllThenReturns", StopsAllThenReturns},
                    SelfStopCase{"DeactivatesItsObject", DeactivatesItsObject},
                    SelfStopCase{"StopsAllFromARoutineItStarts", StopsAllFromARoutineItStarts}),
    CaseName<SelfStopCase>);

// --- Routines die with their object's activity; repeating calls run until cancelled ----------

enum class Runner { Routine, RepeatingCall };

// Pairs a change with the step that reverses it. The undo runs after its change and may depend on
// what that set up, such as a parent.
struct ObjectStateCase {
    const char* name;
    void (*change)(Component& host);
    void (*undo)(Component& host);
    bool routineGoesOn;  // a repeating call always goes on
};

void Deactivate(Component& host) {
    host.gameObject().SetActive(false);
}
void Activate(Component& host) {
    host.gameObject().SetActive(true);
}
// The host's own active flag stays set; it becomes inactive only through its parent.
void DeactivateParent(Component& host) {
    host.transform().SetParent(&GameObject::Create("parent")->transform());
    host.transform().parent()->gameObject().SetActive(false);
}
// Needs DeactivateParent to have run first, because it uses the host's parent without checking for
// null.
void ActivateParent(Component& host) {
    host.transform().parent()->gameObject().SetActive(true);
}
// The parent is inactive before the move, so the change reaches the host through SetParent and not
// through SetActive.
void MoveUnderInactiveParent(Component& host) {
    GameObject* parent = GameObject::Create("parent");
    parent->SetActive(false);
    host.transform().SetParent(&parent->transform());
}
void MoveBackToTheRoot(Component& host) {
    host.transform().SetParent(nullptr);
}
// Switches off the component but leaves its object active, and that does not stop its routines.
void Disable(Component& host) {
    host.SetEnabled(false);
}
void Enable(Component& host) {
    host.SetEnabled(true);
}

using StateCase = std::tuple<ObjectStateCase, Runner>;

std::string StateCaseName(const testing::TestParamInfo<StateCase>& param) {
    const auto& [change, runner] = param.param;
    return std::string(change.name) + (runner == Runner::Routine ? "_Routine" : "_RepeatingCall");
}

class RoutinesAndObjectState : public RoutineTest, public testing::WithParamInterface<StateCase> {};

TEST_P(RoutinesAndObjectState, RoutinesStopWithTheObjectAndRepeatingCallsGoOn) {
    const auto& [c, runner] = GetParam();
    int ticks = 0;
    if (runner == Runner::Routine) {
        host->StartRoutine(Forever(ticks));
    } else {
        // With no delay and an interval of one frame the call should run once a frame, the same
        // pace as the routine, so both runners share the checks below.
        host->InvokeRepeating("Tick", 0, static_cast<float>(kFrame), [&ticks] { ++ticks; });
    }
    Frames(2);
    const int before = ticks;
    c.change(*host);
    Frames(3);
    const bool goesOn = runner == Runner::RepeatingCall || c.routineGoesOn;
    EXPECT_EQ(ticks > before, goesOn) << "while changed";
    c.undo(*host);
    // Taken after the undo, so only ticks from the following frames count. A routine stopped by
    // the change must not start again when the object becomes active.
    const int undone = ticks;
    Frames(3);
    EXPECT_EQ(ticks > undone, goesOn) << "a stopped routine stays stopped";
    EXPECT_EQ(runner == Runner::RepeatingCall, host->IsInvoking("Tick"));
}

INSTANTIATE_TEST_SUITE_P(
    Routines, RoutinesAndObjectState,
    testing::Combine(
        testing::Values(ObjectStateCase{"ObjectDeactivated", Deactivate, Activate, false},
                        ObjectStateCase{"ParentDeactivated", DeactivateParent, ActivateParent,
                                        false},
                        ObjectStateCase{"MovedUnderAnInactiveParent", MoveUnderInactiveParent,
                                        MoveBackToTheRoot, false},
                        ObjectStateCase{"ComponentDisabled", Disable, Enable, true}),
        testing::Values(Runner::Routine, Runner::RepeatingCall)),
    StateCaseName);

TEST_F(RoutineTest, RoutineStartedOnAnInactiveObjectIsRefused) {
    LogCapture log;
    int ticks = 0;
    host->gameObject().SetActive(false);
    // The refusal is an id of 0. The count stays 0 as well, so calling the coroutine function does
    // not run its body; only an accepted StartRoutine does.
    EXPECT_EQ(host->StartRoutine(Forever(ticks)), 0u);
    EXPECT_TRUE(log.Contains("inactive"));
    host->gameObject().SetActive(true);
    Frames(2);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(Engine::Get().RunningRoutineCount(), 0u);
}

// --- A repeating call keeps its schedule ---------------------------------------------------

struct ScheduleCase {
    const char* name;
    float delay;
    float interval;
    std::vector<double> frames;  // lengths, in game seconds
    // Compared exactly with the recorded times. The frame lengths are multiples of a quarter
    // second, which binary floating point adds up without error.
    std::vector<double> callTimes;
};

class RepeatingCallSchedule : public RoutineTest,
                              public testing::WithParamInterface<ScheduleCase> {};

TEST_P(RepeatingCallSchedule, RunsAtItsDelayPlusWholeIntervalsAtMostOnceAFrame) {
    const ScheduleCase& c = GetParam();
    std::vector<double> calls;
    // A call records the time of the frame it runs in, which can be later than the moment it was
    // due.
    host->InvokeRepeating("Tick", c.delay, c.interval, [&] { calls.push_back(Time::time()); });
    for (double frame : c.frames) Engine::Get().Frame(frame);
    EXPECT_EQ(calls, c.callTimes);
}

// In the first case frames end at 10, 12.5, 12.75, 13, 13.5 and 14. The calls due at 11 and 12
// merge into one at 12.5, and the next comes at 13, not 13.5, because due times count from the
// delay and not from the last call. In the third case the frame ending at 1 covers the calls due
// at 0.5 and 1 with a single one.
INSTANTIATE_TEST_SUITE_P(
    Routines, RepeatingCallSchedule,
    testing::Values(
        // One frame longer than the interval: one call in it, then back on the schedule.
        ScheduleCase{"AfterALongFrame", 10, 1, {10, 2.5, 0.25, 0.25, 0.5, 0.5}, {10, 12.5, 13, 14}},
        ScheduleCase{"FirstFrameLongerThanTheDelay", 1, 1, {2.5, 0.25, 0.25, 0.5}, {2.5, 3}},
        ScheduleCase{"FrameOfExactlyTwoIntervals", 0, 0.5f, {0, 1, 0.25, 0.25}, {0, 1, 1.5}},
        ScheduleCase{"IntervalShorterThanEveryFrame", 0, 0.1f, {0, 0.25, 0.25}, {0, 0.25, 0.5}}),
    CaseName<ScheduleCase>);

}  // namespace
}  // namespace hg
