/*
 * Steps the headless backend frame by frame and checks the engine's time, the manual clock and the
 * calls recorded from the audio, haptics and host facades. Time is counted in frames of one
 * sixtieth of a second, and the results are read through static functions. That state is shared by
 * the whole process, so the fixture resets the engine before and after each test and restores the
 * real clock at the end.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/render/Screen.h"

namespace hg {
namespace {

using Lines = std::vector<std::string>;

class HeadlessBackendTest : public testing::Test {
  protected:
    void SetUp() override { Engine::Get().ResetForTest(); }
    void TearDown() override {
        Engine::Get().ResetForTest();
        Clock::UseReal();
    }
};

TEST_F(HeadlessBackendTest, FramesAreOneSixtiethAndTheScreenIsThePortraitReference) {
    HeadlessBackend backend;
    // Constructing the backend is enough to set the screen size; no frame has run yet.
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
    backend.Frames(3);
    EXPECT_EQ(Time::frameCount(), 3);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f / 60.0f);
    // Three frames are 3/60 = 0.05 seconds. The tolerance is tight enough to catch a sum of
    // single-precision steps, which would be off by more than 1e-9.
    EXPECT_NEAR(Time::unscaledTime(), 0.05, 1e-12);
    EXPECT_EQ(backend.FramesRun(), 3);
}

TEST_F(HeadlessBackendTest, ManualClockGainsAWholeSecondOnTheSixtiethFrame) {
    HeadlessBackend backend;
    backend.StartManualClock(1000);
    backend.Frames(59);
    EXPECT_EQ(Clock::UtcNowSeconds(), 1000) << "59 frames are less than a second";
    backend.Frame();
    EXPECT_EQ(Clock::UtcNowSeconds(), 1001);
    // An hour of frames lands exactly, with no drift from summing 1/60.
    backend.Frames(60 * 3599);
    // 60 frames above and 60 * 3599 here make 216000, exactly 3600 seconds.
    EXPECT_EQ(Clock::UtcNowSeconds(), 1000 + 3600);
}

TEST_F(HeadlessBackendTest, ClockMovesOnWithoutFramesAndNeverBack) {
    HeadlessBackend backend;
    backend.StartManualClock(500);
    backend.AdvanceClock(1800);
    EXPECT_EQ(Clock::UtcNowSeconds(), 2300);
    // Advancing the clock runs no frames, so the frame count stays at 0.
    EXPECT_EQ(Time::frameCount(), 0);
    // Fractions carry over between the two ways of moving time: 0.5 plus 30/60 gives one whole
    // second, 2300 to 2301.
    backend.AdvanceClock(0.5);
    backend.Frames(30);  // half a second of frames completes the second
    EXPECT_EQ(Clock::UtcNowSeconds(), 2301);
    // A negative step is ignored.
    backend.AdvanceClock(-100);
    EXPECT_EQ(Clock::UtcNowSeconds(), 2301);
}

TEST_F(HeadlessBackendTest, FramesForRoundsUpToWholeFrames) {
    struct Case {
        double seconds;
        int64_t frames;
    };
    // 0.01 seconds is 0.6 of a frame and becomes 1, while exactly 1/60 must stay 1 and not be
    // pushed up to 2. Zero and negative times need no frames.
    for (const Case& c :
         std::array<Case, 6>{{{0, 0}, {-1, 0}, {0.4, 24}, {7, 420}, {0.01, 1}, {1.0 / 60.0, 1}}}) {
        EXPECT_EQ(HeadlessBackend::FramesFor(c.seconds), c.frames) << c.seconds;
    }
}

// Before, these overflowed a float-to-integer cast and a signed sum (UBSan); now the clock
// saturates far past any real date.
TEST_F(HeadlessBackendTest, HugeTimesSaturateInsteadOfOverflowing) {
    EXPECT_EQ(HeadlessBackend::FramesFor(1e300), 4'000'000'000'000'000'000);
    HeadlessBackend backend;
    backend.StartManualClock(std::numeric_limits<int64_t>::max());
    backend.AdvanceClock(1e300);
    backend.Frames(2);
    // The starting value already lies above this cap, so the clock reads lower than it was set,
    // and neither the advance nor the two frames move it.
    EXPECT_EQ(Clock::UtcNowSeconds(), 8'000'000'000'000'000'000);
}

TEST_F(HeadlessBackendTest, RecorderReceivesTheFacadesCallsUntilItGoes) {
    {
        // The inner block ends the recorder's life early, so the checks after it can see that all
        // three facades have let go of it.
        HeadlessRecorder recorder;
        Audio::PlayEffect("blockBreak", 1);
        Audio::PlayMusic("backgroundMusic", true);
        Haptics::Impact(HapticStrength::Medium);
        const HostAnswer answer = HostActivity::Call("setAge", 8);
        HostActivity::Call("openDialog", "客服邮箱", "help@example.com");
        EXPECT_TRUE(answer.IsNone());
        // Effects and music share one list in call order; the music is also remembered separately.
        EXPECT_EQ(recorder.Sounds(), (Lines{"blockBreak", "backgroundMusic"}));
        EXPECT_EQ(recorder.CurrentMusic(), "backgroundMusic");
        EXPECT_EQ(recorder.HapticImpacts(), (Lines{"Medium"}));
        EXPECT_EQ(recorder.HostCalls(),
                  (Lines{"setAge 8", "openDialog 客服邮箱 help@example.com"}));
        // TakeSounds hands the list over and empties it, whereas Sounds leaves it in place.
        EXPECT_EQ(recorder.TakeSounds(), (Lines{"blockBreak", "backgroundMusic"}));
        EXPECT_TRUE(recorder.Sounds().empty());

        recorder.SetRecording(false);
        Audio::PlayEffect("clickSfx", 1);
        EXPECT_TRUE(recorder.Sounds().empty());
    }
    EXPECT_EQ(Audio::Backend(), nullptr);
    EXPECT_EQ(Haptics::Backend(), nullptr);
    EXPECT_EQ(HostActivity::Backend(), nullptr);
    // With no backend the calls still return normally.
    Audio::PlayEffect("clickSfx", 1);
    EXPECT_TRUE(HostActivity::Call("getAge").IsNone());
}

TEST(HostActivityTest, DescribeQuotesTextsThatWouldNotReadBack) {
    // Unquoted, the first text would read as two arguments and the empty one would vanish; inner
    // quotes get a backslash, and the number stays bare.
    const std::array<HostArgument, 4> args{std::string("two words"), std::string(""),
                                           std::string(R"(say "hi")"), -3};
    EXPECT_EQ(HostActivity::Describe("showTip", args), R"(showTip "two words" "" "say \"hi\"" -3)");
    EXPECT_EQ(HostActivity::Describe("exit", {}), "exit");
}

TEST(HostActivityTest, AnswersReadAsTheKindAskedForOrTheFallback) {
    EXPECT_EQ(HostAnswer(int32_t{18}).AsInt(8), 18);
    // A text asked for as a number gives the fallback. Where a read should succeed, the fallback
    // differs from the stored value, so it cannot be mistaken for the answer.
    EXPECT_EQ(HostAnswer(std::string("huawei")).AsInt(8), 8);
    EXPECT_EQ(HostAnswer(std::string("huawei")).AsString("xiaomi"), "huawei");
    EXPECT_TRUE(HostAnswer(true).AsBool(false));
    EXPECT_FALSE(HostAnswer().AsBool(false));
}

}  // namespace
}  // namespace hg
