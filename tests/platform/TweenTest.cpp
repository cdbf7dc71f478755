/*
 * Steps tweens through fixed 1/60 s engine frames and checks where values stand, when callbacks
 * run and which handles report active or complete. Most cases build a transform, start a tween or
 * sequence on it, call Frames and compare with a value worked out from the ease curve. The engine
 * is shared state, so the fixture resets it around each test, and frame numbers count from that
 * reset. The ease table needs no engine and calls Evaluate directly. Later cases cover kills,
 * destroyed targets, nesting in sequences, coroutines, misuse and unscaled time.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace hg {
namespace {

// Durations turn into frame counts through this step: 0.1 s is 6 frames, 0.25 s is 15 and 0.3 s is
// 18. Changing it would invalidate the Frames counts below.
constexpr double kFrame = 1.0 / 60.0;
// Tolerance for values caught on the way, which carry float rounding. Finished tweens are mostly
// compared with EXPECT_EQ instead, because they have to land on the target itself.
constexpr float kNear = 1e-4f;

class TweenTest : public testing::Test {
  protected:
    // Clears leftovers of earlier tests. Checks such as completedFrame == 12 rely on the frame
    // count starting again here.
    void SetUp() override { Engine::Get().ResetForTest(); }
    void TearDown() override { Engine::Get().ResetForTest(); }
    // Runs n whole frames before returning, so the updates, tween steps and callbacks of those
    // frames are done when the caller checks its values.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Get().Frame(kFrame);
    }
    // The object starts without a parent, so the local position set here is also its world
    // position until a test parents it.
    static Transform& NewTransform(const char* name, Vector3 position = {}) {
        Transform& t = GameObject::Create(name)->transform();
        t.localPosition = position;
        return t;
    }
};

// --- Easing -------------------------------------------------------------------------------

struct EaseCase {
    Ease ease;
    // Passed for each curve, but the table varies it only for OutBack, once with the default and
    // once with 1.5.
    float overshoot;
    float at[5];  // t = 0, 0.25, 0.5, 0.75, 1
};

TEST(EaseTest, CurvesHitTheirKnownValues) {
    // Values follow from the curve formulas. OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375. OutBack
    // with overshoot 1.5 at 0.5 is 1 + 2.5 * (-0.125) + 1.5 * 0.25 = 1.0625, the number the
    // spring-back sequence test uses again.
    const EaseCase cases[] = {
        {Ease::Linear, kDefaultOvershoot, {0, 0.25f, 0.5f, 0.75f, 1}},
        {Ease::InQuad, kDefaultOvershoot, {0, 0.0625f, 0.25f, 0.5625f, 1}},
        {Ease::OutQuad, kDefaultOvershoot, {0, 0.4375f, 0.75f, 0.9375f, 1}},
        {Ease::InOutQuad, kDefaultOvershoot, {0, 0.125f, 0.5f, 0.875f, 1}},
        {Ease::InCubic, kDefaultOvershoot, {0, 0.015625f, 0.125f, 0.421875f, 1}},
        {Ease::OutCubic, kDefaultOvershoot, {0, 0.578125f, 0.875f, 0.984375f, 1}},
        {Ease::InOutCubic, kDefaultOvershoot, {0, 0.0625f, 0.5f, 0.9375f, 1}},
        {Ease::InBack, kDefaultOvershoot, {0, -0.0641365f, -0.0876975f, 0.1825903f, 1}},
        {Ease::OutBack, kDefaultOvershoot, {0, 0.8174097f, 1.0876975f, 1.0641365f, 1}},
        {Ease::OutBack, 1.5f, {0, 0.7890625f, 1.0625f, 1.0546875f, 1}},
        {Ease::InOutBack, kDefaultOvershoot, {0, -0.0996818f, 0.5f, 1.0996818f, 1}},
        {Ease::OutBounce, kDefaultOvershoot, {0, 0.4726563f, 0.765625f, 0.9726563f, 1}},
    };
    for (const EaseCase& c : cases) {
        for (int i = 0; i < 5; ++i) {
            // Multiples of 0.25 are exact in binary, so the tolerance only has to absorb the curve
            // arithmetic and the seven decimals of the table.
            EXPECT_NEAR(Evaluate(c.ease, i * 0.25f, c.overshoot), c.at[i], 1e-5f)
                << "ease " << static_cast<int>(c.ease) << " overshoot " << c.overshoot
                << " at t = " << i * 0.25f;
        }
    }
    EXPECT_EQ(Evaluate(Ease::OutBack, 1.5f), 1.0f) << "progress past the end is clamped";
    // Without clamping, squaring -1 would give 1, so a result of 0 shows that progress is limited
    // before the curve is applied.
    EXPECT_EQ(Evaluate(Ease::InQuad, -1.0f), 0.0f);
}

// --- Plain tweens -------------------------------------------------------------------------

TEST_F(TweenTest, MovesReachTheirTargetInDurationOverFrameTimeFrames) {
    // A parent that shifts and scales, so world and local moves end in different places.
    Transform& parent = NewTransform("parent", {10, 0, 0});
    // World x is 10 + 2 * local x under this parent. The world target 14 therefore ends at local
    // 2, while the local target {1, 3, 0} ends at world {12, 6, 0}.
    parent.localScale = {2, 2, 1};
    Transform& world = NewTransform("world");
    Transform& local = NewTransform("local");
    // Passing false keeps the local position at zero instead of the world position, so both
    // children start at world x 10.
    world.SetParent(&parent, false);
    local.SetParent(&parent, false);
    const Tween worldMove = DOMove(world, {14, 0, 0}, 0.25f).SetEase(Ease::Linear);
    const Tween localMove = DOLocalMove(local, {1, 3, 0}, 0.25f).SetEase(Ease::Linear);

    Frames(14);
    EXPECT_TRUE(worldMove.IsActive());
    EXPECT_NEAR(world.position().x, 10 + 4 * (14.0f / 15), kNear);
    EXPECT_NE(local.localPosition, (Vector3{1, 3, 0}));
    // Fifteen additions of 1/60 need not sum to exactly 0.25 in floating point, yet the tween has
    // to end on this frame and not one later.
    Frames(1);
    EXPECT_EQ(world.position(), (Vector3{14, 0, 0})) << "15 frames of 1/60 s make 0.25 s";
    EXPECT_EQ(world.localPosition, (Vector3{2, 0, 0}));
    EXPECT_EQ(local.localPosition, (Vector3{1, 3, 0}));
    EXPECT_EQ(local.position(), (Vector3{12, 6, 0}));
    // Ending takes the tween out of the active count, but the handle still tells that it ran to
    // completion.
    EXPECT_FALSE(worldMove.IsActive());
    EXPECT_TRUE(worldMove.IsComplete());
    EXPECT_TRUE(localMove.IsComplete());
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

// Starts a move from its first frame tick, as game code does.
struct MoverOnStart : Component {
    void Start() override { DOLocalMove(transform(), {1, 0, 0}, 0.1f); }
};

TEST_F(TweenTest, ATweenMadeDuringAFrameFirstMovesInTheNextFrame) {
    GameObject* mover = GameObject::Create("mover");
    mover->AddComponent<MoverOnStart>();
    Frames(1);
    EXPECT_EQ(mover->transform().localPosition.x, 0) << "made in frame 1, before the tween stage";
    // The frame that made the tween does not advance it, so frames 2 to 6 supply only five of its
    // six steps.
    Frames(5);
    EXPECT_NE(mover->transform().localPosition.x, 1);
    Frames(1);
    EXPECT_EQ(mover->transform().localPosition.x, 1) << "0.1 s after frame 1 is frame 7";
}

TEST_F(TweenTest, SitsAtTheEasedValueOnTheWay) {
    Transform& t = NewTransform("t");
    // The move lasts 12 frames, so the checks after 3, 6 and 9 frames fall at progress 0.25, 0.5
    // and 0.75, where this ease gives 0.125, 0.5 and 0.875.
    DOLocalMove(t, {4, 0, 0}, 0.2f).SetEase(Ease::InOutQuad);
    Frames(3);
    EXPECT_NEAR(t.localPosition.x, 4 * 0.125f, kNear);
    Frames(3);
    EXPECT_NEAR(t.localPosition.x, 2.0f, kNear);
    Frames(3);
    EXPECT_NEAR(t.localPosition.x, 4 * 0.875f, kNear);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    Transform& plain = NewTransform("plain");
    Transform& scaled = NewTransform("scaled");
    DOLocalMove(plain, {1, 0, 0}, 0.2f);
    DOScale(scaled, {3, 3, 3}, 0.2f);
    // Three of 12 frames is progress 0.25, where OutQuad gives 0.4375. A linear default would show
    // 0.25 here, so the check tells the two apart.
    Frames(3);
    EXPECT_NEAR(plain.localPosition.x, 0.4375f, kNear);
    EXPECT_NEAR(scaled.localScale.x, 1 + 2 * 0.4375f, kNear);
    Frames(3);
    EXPECT_NEAR(plain.localPosition.x, 0.75f, kNear);
}

TEST_F(TweenTest, StartsAfterItsDelayFromTheValueFoundThen) {
    Transform& t = NewTransform("t");
    // Six frames of delay are followed by six of movement, so the move completes in frame 12.
    const Tween move = DOLocalMove(t, {1, 0, 0}, 0.1f).SetDelay(0.1f);
    Frames(3);
    EXPECT_EQ(t.localPosition.x, 0) << "nothing moves during the delay";
    t.localPosition.x = 0.5f;  // someone else moves it before the tween starts
    Frames(2);
    EXPECT_EQ(t.localPosition.x, 0.5f) << "the tween does not write during its delay";
    EXPECT_TRUE(move.IsActive());
    // Frame 6 uses up the delay with no time left over. The tween stands at progress 0 and takes
    // 0.5 as its start value.
    Frames(1);
    EXPECT_NEAR(t.localPosition.x, 0.5f, kNear) << "starts at the end of the delay";
    Frames(3);
    EXPECT_NEAR(t.localPosition.x, 0.5f + 0.5f * 0.75f, kNear) << "from the value after the delay";
    Frames(3);
    EXPECT_EQ(t.localPosition.x, 1);
    EXPECT_TRUE(move.IsComplete());
}

TEST_F(TweenTest, StartValueIsReadWhenTheTweenStartsNotWhenItIsMade) {
    Transform& t = NewTransform("t");
    DOLocalMove(t, {1, 0, 0}, 0.1f).SetEase(Ease::Linear);
    t.localPosition.x = 0.4f;  // set after making the tween, in the same frame
    Frames(3);
    // Halfway from 0.4 to 1 is 0.7. Had the start value 0 been taken when the tween was made, this
    // would read 0.5.
    EXPECT_NEAR(t.localPosition.x, 0.7f, kNear);
}

TEST_F(TweenTest, GatePulseRestartsEachRunThenHandsOverToAReturnTween) {
    Transform& gate = NewTransform("gate");
    int completions = 0;
    // Five runs of six frames share one completion callback, which runs after the last of them.
    // Restart jumps back to the starting scale between runs instead of travelling back.
    DOScale(gate, {1.1f, 1.1f, 1.1f}, 0.1f).SetLoops(5, LoopType::Restart).OnComplete([&] {
        ++completions;
        // Started from inside the completion of the tween it follows, on the same target. It does
        // not move in that frame, which is why the scale still reads 1.1 right after the loop.
        DOScale(gate, Vector3::One(), 0.1f).SetEase(Ease::InQuad);
    });
    for (int run = 0; run < 5; ++run) {
        Frames(1);
        // The first frame after a run's end is already 1/6 into the next run, so a restart costs
        // no extra frame: 1 + 0.1 * (1 - 25/36) is about 1.0306.
        EXPECT_NEAR(gate.localScale.x, 1 + 0.1f * Evaluate(Ease::OutQuad, 1 / 6.0f), kNear)
            << "run " << run << " restarts from the starting scale";
        Frames(2);
        EXPECT_NEAR(gate.localScale.x, 1.075f, kNear) << "run " << run << " midway";
        Frames(3);
        // On the boundary between two runs the target value is shown, not the start of the run to
        // come.
        EXPECT_NEAR(gate.localScale.x, 1.1f, kNear) << "run " << run << " shows its end";
        EXPECT_EQ(completions, run == 4 ? 1 : 0);
    }
    EXPECT_EQ(gate.localScale, (Vector3{1.1f, 1.1f, 1.1f}));
    Frames(3);
    // Halfway, in-quad has covered a quarter of the way, giving 1.075. The default out-quad would
    // already be at 1.025.
    EXPECT_NEAR(gate.localScale.x, 1.1f - 0.1f * 0.25f, kNear) << "in-quad on the way back";
    Frames(2);
    EXPECT_NE(gate.localScale, Vector3::One());
    Frames(1);
    EXPECT_EQ(gate.localScale, Vector3::One()) << "back at 1 at 0.6 s";
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, YoyoLoopsGoBackTheWayTheyCame) {
    Transform& t = NewTransform("t");
    // Two loops make one trip out and one back, 12 frames in all, so the tween completes at its
    // start value and not at its target.
    const Tween move =
        DOLocalMove(t, {1, 0, 0}, 0.1f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    Frames(6);
    EXPECT_NEAR(t.localPosition.x, 1, kNear);
    Frames(3);
    EXPECT_NEAR(t.localPosition.x, 0.5f, kNear);
    Frames(3);
    EXPECT_EQ(t.localPosition.x, 0);
    EXPECT_TRUE(move.IsComplete());
}

TEST_F(TweenTest, TimeScaleZeroFreezesTweens) {
    Transform& t = NewTransform("t");
    const Tween move = DOLocalMove(t, {1, 0, 0}, 0.1f).SetEase(Ease::Linear);
    Frames(3);
    const float before = t.localPosition.x;
    Time::timeScale = 0;
    // Sixty frames are ten times the duration, so a tween that ignored the time scale would have
    // finished long before the check.
    Frames(60);
    EXPECT_EQ(t.localPosition.x, before);
    EXPECT_TRUE(move.IsActive());
    Time::timeScale = 1;
    // The three frames played before the freeze still count: two more leave the move one frame
    // short, and the third ends it.
    Frames(2);
    EXPECT_TRUE(move.IsActive());
    Frames(1);
    EXPECT_EQ(t.localPosition.x, 1);
}

TEST_F(TweenTest, UiTweensMoveAnchoredYAndFadeWithinZeroToOne) {
    // The toast: still and opaque for half the time, then rising and fading.
    GameObject* strip = GameObject::Create("toast");
    auto* rect = strip->AddComponent<RectTransform>();
    auto* group = strip->AddComponent<CanvasGroup>();
    rect->anchoredPosition = {5, 0};
    bool showing = true;
    DOAnchorPosY(*rect, 100, 0.5f).SetDelay(0.5f).SetEase(Ease::InQuad);
    DOFade(*group, 0, 0.5f).SetDelay(0.5f).OnComplete([&] { showing = false; });
    Frames(30);
    EXPECT_NEAR(rect->anchoredPosition.y, 0, kNear);
    EXPECT_NEAR(group->alpha, 1, kNear);
    // Frame 45 is halfway through the movement, after 30 frames of delay. In-quad puts y at 100 *
    // 0.25 = 25, while the fade, left at the default out-quad, has covered 0.75 and leaves alpha
    // at 0.25.
    Frames(15);
    // The wider tolerance suits a value that runs to 100 and not to 1.
    EXPECT_NEAR(rect->anchoredPosition.y, 25, 1e-2f);
    EXPECT_EQ(rect->anchoredPosition.x, 5) << "only y moves";
    EXPECT_NEAR(group->alpha, 0.25f, kNear);
    EXPECT_TRUE(showing);
    Frames(15);
    EXPECT_EQ(rect->anchoredPosition, (Vector2{5, 100}));
    EXPECT_EQ(group->alpha, 0);
    EXPECT_FALSE(showing);

    DOAnchorPos(*rect, {0, 0}, 0.1f).SetEase(Ease::Linear);
    DOFade(*group, 1, 0.1f).SetEase(Ease::OutBack);
    Frames(3);
    EXPECT_NEAR(rect->anchoredPosition.x, 2.5f, kNear);
    EXPECT_NEAR(rect->anchoredPosition.y, 50, kNear);
    // Four of six frames is progress 2/3, where out-back is at about 1.09. Without the limit the
    // alpha would be above 1 in this frame.
    Frames(1);
    EXPECT_LE(group->alpha, 1) << "an overshooting fade is held at full opacity";
}

TEST_F(TweenTest, FloatTweenReadsAtStartAndWritesThroughTheSetter) {
    float fill = 0.2f;
    // Both lambdas hold fill by reference, so it has to outlive the tween. The getter supplies the
    // start value 0.2, and halfway to 1 is 0.6.
    DOFloat([&] { return fill; }, [&](float v) { fill = v; }, 1, 0.1f).SetEase(Ease::Linear);
    Frames(3);
    EXPECT_NEAR(fill, 0.6f, kNear);
    Frames(3);
    EXPECT_EQ(fill, 1);

    LogCapture log;
    // A missing getter gives back an inactive handle and a log message, so callers still get
    // something they can chain on or test.
    EXPECT_FALSE(DOFloat(
                     nullptr, [](float) {}, 1, 0.1f)
                     .IsActive());
    EXPECT_TRUE(log.Contains("getter and a setter"));
}

// --- Stopping -----------------------------------------------------------------------------

TEST_F(TweenTest, KillByTargetSkipsCompletionsAndLeavesOtherTargetsAlone) {
    Transform& a = NewTransform("a");
    Transform& b = NewTransform("b");
    int aDone = 0;
    int bDone = 0;
    DOLocalMove(a, {1, 0, 0}, 0.1f).OnComplete([&] { ++aDone; });
    DOScale(a, {2, 2, 2}, 0.1f).OnComplete([&] { ++aDone; });
    const Tween other = DOLocalMove(b, {1, 0, 0}, 0.1f).OnComplete([&] { ++bDone; });
    Frames(3);
    const Vector3 stoppedAt = a.localPosition;
    // One call stops both the move and the scale of this target, taking the active count from
    // three to one. The values stay where frame 3 left them.
    Tweens::Kill(a);
    EXPECT_EQ(Tweens::ActiveCount(), 1u);
    EXPECT_TRUE(other.IsActive());
    Frames(10);
    EXPECT_EQ(aDone, 0);
    EXPECT_EQ(a.localPosition, stoppedAt);
    EXPECT_EQ(bDone, 1);
    EXPECT_EQ(b.localPosition, (Vector3{1, 0, 0}));
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndRunsTheCompletion) {
    Transform& t = NewTransform("t");
    int done = 0;
    // Two frames in, this tween is still inside its one-second delay. Completing it has to work
    // although it has not started.
    const Tween delayed = DOLocalMove(t, {1, 0, 0}, 0.1f).SetDelay(1).OnComplete([&] { ++done; });
    const Tween endless = DOScale(t, {2, 2, 2}, 0.1f).SetLoops(-1).OnComplete([&] { ++done; });
    Frames(2);
    // Takes the target's id where other tests pass the transform. The extra frames afterwards
    // would expose an endless tween that went on running or completed twice.
    Tweens::Kill(t.Id(), true);
    EXPECT_EQ(t.localPosition, (Vector3{1, 0, 0}));
    EXPECT_EQ(t.localScale, (Vector3{2, 2, 2})) << "an endless tween ends its run in progress";
    EXPECT_EQ(done, 2);
    EXPECT_TRUE(delayed.IsComplete());
    EXPECT_TRUE(endless.IsComplete());
    Frames(10);
    EXPECT_EQ(done, 2);
}

TEST_F(TweenTest, KillByTargetLeavesASequenceOfThatTargetsTweensRunning) {
    // The block's exit slide is hit: the slide is stopped, a spring-back sequence starts on
    // the block's transform, and the tweens of the block started before are stopped again.
    Transform& block = NewTransform("block", {1, 0, 0});
    bool removed = false;
    bool sprungBack = false;
    DOMove(block, {1, 2, 0}, 0.25f).SetEase(Ease::InOutQuad).OnComplete([&] { removed = true; });
    // Stops the exit slide after 6 of its 15 frames, so its completion has not run and removed has
    // to stay false.
    Frames(6);
    Tweens::Kill(block);
    // The steps take 6, 18 and 6 frames, 30 in total. The sequence is given no target of its own,
    // and the tweens it holds are left alone by a kill on the block.
    const Sequence spring = Sequence::Create()
                                .Append(DOScale(block, {0.95f, 0.95f, 0.95f}, 0.1f))
                                .Append(DOMove(block, {1, 0, 0}, 0.3f).SetEase(Ease::OutBack, 1.5f))
                                .Append(DOScale(block, Vector3::One(), 0.1f))
                                .OnComplete([&] { sprungBack = true; });
    Tweens::Kill(block);
    EXPECT_TRUE(spring.IsActive());
    // Frame 10 lies inside the second step, frames 7 to 24, so the next kill comes while a move on
    // the block is being played.
    Frames(10);
    Tweens::Kill(block);  // once more while the sequence runs its steps
    Frames(20);
    EXPECT_TRUE(sprungBack);
    EXPECT_FALSE(removed);
    EXPECT_EQ(block.position(), (Vector3{1, 0, 0}));
    EXPECT_EQ(block.localScale, Vector3::One());
}

TEST_F(TweenTest, DestroyedTargetDropsTheTweenWithoutCallback) {
    GameObject* doomed = GameObject::Create("doomed");
    int completions = 0;
    int writesAfterDestroy = 0;
    bool destroyed = false;
    DOMove(doomed->transform(), {5, 0, 0}, 0.1f).OnComplete([&] { ++completions; });
    // A float tween has only its lambdas and no target to watch, so the game object is passed as
    // the last argument to tie the tween to its lifetime.
    DOFloat([] { return 0.0f; },
            [&](float) {
                if (destroyed) ++writesAfterDestroy;
            },
            1, 0.1f, doomed)
        .OnComplete([&] { ++completions; });
    Frames(2);
    Destroy(doomed);
    Frames(1);  // destruction takes effect at the end of this frame
    // Raised only after the frame in which the object goes, because a write during that frame is
    // still allowed.
    destroyed = true;
    Frames(10);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(writesAfterDestroy, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, SequenceStepWhoseObjectIsDestroyedIsSkippedAndTheSequenceKeepsTime) {
    // A coin flight: out, wait, fly to the bar; the coin is destroyed on the way.
    GameObject* coin = GameObject::Create("coin");
    Transform& other = NewTransform("other");
    int64_t completedFrame = -1;
    // Each step takes six frames and the coin goes in frame 3, halfway through the first.
    // Completion in frame 12 shows that the lost step keeps its full time instead of pulling the
    // second one forward.
    Sequence::Create()
        .Append(DOMove(coin->transform(), {1, 0, 0}, 0.1f))
        .Append(DOMove(other, {0, 1, 0}, 0.1f))
        .OnComplete([&] { completedFrame = Time::frameCount(); });
    Frames(2);
    Destroy(coin);
    Frames(20);
    EXPECT_EQ(completedFrame, 12);
    EXPECT_EQ(other.position(), (Vector3{0, 1, 0}));
}

// --- Sequences ----------------------------------------------------------------------------

TEST_F(TweenTest, SpringBackSequenceRunsItsStepsInOrderThenCompletes) {
    Transform& block = NewTransform("block", {2, 0, 0});
    int64_t completedFrame = -1;
    // The steps cover frames 1 to 6, 7 to 24 and 25 to 30. The checks below fall at the middle and
    // at the end of them.
    const Sequence spring =
        Sequence::Create()
            .Append(DOScale(block, {0.95f, 0.95f, 0.95f}, 0.1f).SetEase(Ease::OutQuad))
            .Append(DOMove(block, {0, 0, 0}, 0.3f).SetEase(Ease::OutBack, 1.5f))
            .Append(DOScale(block, Vector3::One(), 0.1f).SetEase(Ease::OutQuad))
            .OnComplete([&] {
                completedFrame = Time::frameCount();
                block.SetPosition({0, 0, 0});
            });
    Frames(3);
    EXPECT_NEAR(block.localScale.x, 1 - 0.05f * 0.75f, kNear);
    EXPECT_EQ(block.position(), (Vector3{2, 0, 0})) << "the move waits for the first scale";
    block.localPosition.y = 1;  // the move reads its start when its step begins
    Frames(3);
    EXPECT_NEAR(block.localScale.x, 0.95f, kNear);
    // Frame 15 is 9 of 18 frames into the move, where the curve stands at 1.0625. From x = 2 to 0
    // that gives 2 - 2.125 = -0.125, past the target. From the changed y = 1 it gives -0.0625.
    Frames(9);
    EXPECT_NEAR(block.localPosition.x, 2 - 2 * 1.0625f, kNear) << "out-back 1.5 overshoots";
    EXPECT_NEAR(block.localPosition.y, 1 - 1.0625f, kNear);
    EXPECT_NEAR(block.localScale.x, 0.95f, kNear);
    Frames(9);
    EXPECT_EQ(block.position(), (Vector3{0, 0, 0}));
    EXPECT_NEAR(block.localScale.x, 0.95f, kNear);
    // Halfway through the last step. It grows from 0.95, the scale the first step left, and not
    // from the 1 the block had when the sequence was made.
    Frames(3);
    EXPECT_NEAR(block.localScale.x, 0.95f + 0.05f * 0.75f, kNear);
    Frames(2);
    EXPECT_EQ(completedFrame, -1);
    EXPECT_TRUE(spring.IsActive());
    Frames(1);
    EXPECT_EQ(completedFrame, 30) << "0.1 + 0.3 + 0.1 s";
    EXPECT_EQ(block.localScale, Vector3::One());
    EXPECT_TRUE(spring.IsComplete());
}

TEST_F(TweenTest, JoinRunsWithThePreviousStepAndIntervalsAndCallbacksKeepTime) {
    Transform& t = NewTransform("t");
    std::vector<std::string> events;
    // Stamps each event with its frame number, so comparing one list checks both order and timing.
    auto note = [&](const char* what) {
        events.push_back(std::string(what) + "@" + std::to_string(Time::frameCount()));
    };
    const Tween first = DOLocalMove(t, {1, 0, 0}, 0.1f).OnComplete([&] { note("move"); });
    // The joined scale starts together with the move and lasts longer, so the interval waits for
    // the scale to end in frame 12. The interval then runs to frame 18, where the callback fires,
    // and the last move takes frames 19 to 24.
    Sequence::Create()
        .Append(first)
        .Join(DOScale(t, {2, 2, 2}, 0.2f).OnComplete([&] { note("scale"); }))
        .AppendInterval(0.1f)
        .AppendCallback([&] { note("callback"); })
        .Append(DOLocalMove(t, {1, 1, 0}, 0.1f))
        .OnComplete([&] { note("sequence"); });
    Frames(6);
    EXPECT_EQ(t.localPosition.x, 1);
    EXPECT_NEAR(t.localScale.x, 1.75f, kNear) << "the joined scale runs alongside";
    EXPECT_TRUE(first.IsComplete()) << "its part is over";
    EXPECT_TRUE(first.IsActive()) << "it lives as long as its sequence";
    Frames(15);
    EXPECT_NEAR(t.localPosition.y, 0.75f, kNear);
    // Goes seven frames past the end, so a callback that fired twice would show up in the list.
    Frames(10);
    EXPECT_EQ(events,
              (std::vector<std::string>{"move@6", "scale@12", "callback@18", "sequence@24"}));
    EXPECT_EQ(t.localPosition, (Vector3{1, 1, 0}));
}

TEST_F(TweenTest, LoopingSequenceRewindsItsStepsEachRun) {
    Transform& t = NewTransform("t");
    int callbacks = 0;
    int completions = 0;
    Sequence::Create()
        .Append(DOLocalMove(t, {1, 0, 0}, 0.1f).SetEase(Ease::Linear))
        .Append(DOScale(t, {2, 2, 2}, 0.1f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++callbacks; })
        .SetLoops(2)
        .OnComplete([&] { ++completions; });
    Frames(12);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(t.localScale.x, 2);
    // Frame 15 is halfway through the first step of the second run. The position reads 0.5 and the
    // scale 1, so both were put back although the scale's own step has not come round again.
    Frames(3);
    EXPECT_NEAR(t.localPosition.x, 0.5f, kNear);
    EXPECT_EQ(t.localScale.x, 1) << "the second run starts from the first run's start values";
    Frames(9);
    EXPECT_EQ(callbacks, 2);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(t.localScale.x, 2);
}

TEST_F(TweenTest, SequenceDelayPostponesAllItsSteps) {
    Transform& t = NewTransform("t");
    // The delay is set on the sequence after its step was added and still holds that step back:
    // six frames of waiting, then six of movement.
    Sequence::Create().Append(DOLocalMove(t, {1, 0, 0}, 0.1f)).SetDelay(0.1f);
    Frames(6);
    EXPECT_NEAR(t.localPosition.x, 0, kNear);
    Frames(6);
    EXPECT_EQ(t.localPosition.x, 1);
}

// --- Routines, callbacks and lifetime -----------------------------------------------------

struct Host : Component {};

// The handle is taken by value and kept in the coroutine's own state. The reference parameters
// stay references across the wait, so the transform and both result variables have to outlive the
// routine.
Routine AwaitTween(Tween tween, const Transform& t, int64_t& resumedFrame, float& seenX) {
    co_await tween;
    resumedFrame = Time::frameCount();
    seenX = t.localPosition.x;
}

TEST_F(TweenTest, RoutineAwaitingATweenResumesInTheFirstRoutineStageAfterItEnds) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    Transform& t = NewTransform("t");
    int64_t completedAt = -1;
    int64_t killedAt = -1;
    float completedX = -1;
    float killedX = -1;
    host->StartRoutine(AwaitTween(DOLocalMove(t, {1, 0, 0}, 0.1f), t, completedAt, completedX));
    const Tween doomed = DOScale(t, {2, 2, 2}, 1);
    host->StartRoutine(AwaitTween(doomed, t, killedAt, killedX));
    Frames(2);
    // The kill falls between frames 2 and 3, so the routines of frame 3 are the first to notice
    // it. A natural end comes in the tween stage, after that frame's routines, and is noticed one
    // frame later.
    doomed.Kill();
    Frames(1);
    EXPECT_EQ(killedAt, 3) << "a killed tween releases its waiter too";
    Frames(3);
    EXPECT_EQ(completedAt, -1) << "completes in frame 6, after this frame's routines ran";
    Frames(1);
    EXPECT_EQ(completedAt, 7);
    EXPECT_EQ(completedX, 1) << "the end value is in place when the routine goes on";
}

TEST_F(TweenTest, CallbacksMayStartKillAndCompleteTweensSafely) {
    Transform& a = NewTransform("a");
    Transform& b = NewTransform("b");
    int aDone = 0;
    int bDone = 0;
    // Declared before it is assigned because the callback captures it by reference. The callback
    // runs in a later frame, when the handle is in place.
    Tween self;
    self = DOLocalMove(a, {1, 0, 0}, 0.1f).OnComplete([&] {
        ++aDone;
        self.Kill(true);        // the tween completing: nothing more happens
        Tweens::Kill(b, true);  // another one: jumps to its end now
        DOLocalMove(a, {2, 0, 0}, 0.1f).SetEase(Ease::Linear);  // same target, new tween
    });
    DOLocalMove(b, {5, 0, 0}, 1).OnComplete([&] { ++bDone; });
    Frames(6);
    EXPECT_EQ(aDone, 1);
    EXPECT_EQ(bDone, 1);
    EXPECT_EQ(b.localPosition.x, 5);
    // Only the move to 2 made in the callback is left. It first advances in frame 7, so three
    // frames later it is halfway from 1 to 2.
    EXPECT_EQ(Tweens::ActiveCount(), 1u);
    Frames(3);
    EXPECT_NEAR(a.localPosition.x, 1.5f, kNear);

    // A sequence completing itself from one of its own callbacks finishes every step once.
    int steps = 0;
    int completions = 0;
    Sequence spring;
    // The callback is the first step and is reached in the first frame. Its kill then completes
    // two scales of half a second each that have not begun, which is why a single frame is enough.
    spring = Sequence::Create()
                 .AppendCallback([&] { spring.Kill(true); })
                 .Append(DOScale(b, {3, 3, 3}, 0.5f).OnComplete([&] { ++steps; }))
                 .Append(DOScale(a, {4, 4, 4}, 0.5f).OnComplete([&] { ++steps; }))
                 .OnComplete([&] { ++completions; });
    Frames(1);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(b.localScale.x, 3);
    EXPECT_EQ(a.localScale.x, 4);
    EXPECT_FALSE(spring.IsActive());
}

TEST_F(TweenTest, AHandleToAnEndedTweenDoesNothing) {
    Transform& t = NewTransform("t");
    Tween old = DOLocalMove(t, {1, 0, 0}, 0.1f);
    Frames(6);
    ASSERT_FALSE(old.IsActive());
    // A new tween may take the old one's slot; the old handle must not reach it.
    int done = 0;
    const Tween fresh = DOLocalMove(t, {2, 0, 0}, 0.1f).OnComplete([&] { ++done; });
    old.Kill(true);
    // Had these calls reached the new tween, the five-second delay would hold it back or its
    // completion would add 100. Ending with done at 1 and x at 2 rules out both.
    old.SetLoops(3).SetDelay(5).OnComplete([&] { done += 100; });
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_TRUE(old.IsComplete()) << "it still reads as completed";
    Frames(6);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(t.localPosition.x, 2);
}

TEST_F(TweenTest, EngineResetClearsTweensAndTheyRunAgainAfterwards) {
    Transform& before = NewTransform("before");
    int done = 0;
    const Tween old = DOLocalMove(before, {1, 0, 0}, 0.1f).OnComplete([&] { ++done; });
    // After this only the old handle is read, not the old transform. Since done ends at 1, the
    // cleared tween ran no completion, neither during the reset nor later.
    Engine::Get().ResetForTest();
    EXPECT_FALSE(old.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
    Transform& after = NewTransform("after");
    DOLocalMove(after, {1, 0, 0}, 0.1f).OnComplete([&] { ++done; });
    Frames(6);
    EXPECT_EQ(after.localPosition.x, 1);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, MisuseIsLoggedAndChangesNothing) {
    Transform& t = NewTransform("t");
    LogCapture log;
    // A loop count of 0 and a negative delay are logged and ignored. The tween keeps one run and
    // no delay, as its end in frame 6 shows.
    const Tween move = DOLocalMove(t, {1, 0, 0}, 0.1f).SetLoops(0).SetDelay(-1);
    EXPECT_TRUE(log.Contains("SetLoops"));
    EXPECT_TRUE(log.Contains("delay"));
    Sequence first = Sequence::Create().Append(move);
    // The tween already belongs to the first sequence, so this one is refused. A tween inside a
    // sequence cannot be killed by its own handle either, as the next call shows.
    Sequence::Create().Append(move);
    EXPECT_TRUE(log.Contains("one sequence only"));
    move.Kill();
    EXPECT_TRUE(log.Contains("stops with its sequence"));
    EXPECT_TRUE(move.IsActive());
    first.Append(first);
    EXPECT_TRUE(log.Contains("cannot contain itself"));
    // One frame is enough to start the sequence, and from then on its steps are fixed.
    Frames(1);
    first.AppendInterval(1);
    EXPECT_TRUE(log.Contains("no new steps"));
    Frames(5);
    EXPECT_EQ(t.localPosition.x, 1) << "played once, without delay, inside the first sequence";
    EXPECT_TRUE(first.IsComplete());

    // Contains looks through what has been captured so far, so clearing makes sure that the
    // message about the duration comes from the next call.
    log.Clear();
    // A negative duration is logged, but a tween is still made. It reaches its target in the next
    // frame instead of being dropped.
    const Tween instant = DOLocalMove(t, {3, 0, 0}, -1);
    EXPECT_TRUE(log.Contains("duration"));
    Frames(1);
    EXPECT_EQ(t.localPosition.x, 3);
    EXPECT_TRUE(instant.IsComplete());
}

}  // namespace
}  // namespace hg

// --- Unscaled time and kills by game object -------------------------------------------------

namespace hg {
namespace {

// One row of the parameterized test. The maker is a plain function pointer, so it can capture
// nothing and gets its transform passed in.
struct UnscaledCase {
    const char* name;
    Tween (*make)(Transform& t);
    // The rows give 6 for a move of 0.1 s, 30 + 6 = 36 with a delay of 0.5 s, and 6 + 6 + 6 = 18
    // for the sequence.
    int framesToTheEnd;  // at 60 frames a second, whatever the time scale
};

Tween UnscaledMove(Transform& t) {
    return DOLocalMove(t, {1, 0, 0}, 0.1f).SetUnscaledTime();
}

Tween UnscaledMoveAfterADelay(Transform& t) {
    // The delay has to pass in unscaled time as well, or the tween would wait forever while the
    // time scale is zero.
    return DOLocalMove(t, {1, 0, 0}, 0.1f).SetDelay(0.5f).SetUnscaledTime();
}

Tween UnscaledSequence(Transform& t) {
    // Unscaled time is set once on the sequence, and its steps and interval follow it without
    // being marked themselves.
    return Sequence::Create()
        .Append(DOLocalMove(t, {0.5f, 0, 0}, 0.1f))
        .AppendInterval(0.1f)
        .Append(DOLocalMove(t, {1, 0, 0}, 0.1f))
        .SetUnscaledTime();
}

// Builds on the tween fixture, so each parameter starts with a freshly reset engine and can use
// Frames and NewTransform.
class UnscaledTweens : public TweenTest, public testing::WithParamInterface<UnscaledCase> {};

TEST_P(UnscaledTweens, RunWhileTheTimeScaleIsZero) {
    Transform& dialog = NewTransform("dialog");
    Transform& board = NewTransform("board");
    bool done = false;
    GetParam().make(dialog).OnComplete([&] { done = true; });
    // The control: it lasts no longer than any of the unscaled cases but uses scaled time, so it
    // has to stay at zero.
    DOLocalMove(board, {1, 0, 0}, 0.1f);
    Time::timeScale = 0;
    Frames(GetParam().framesToTheEnd - 1);
    EXPECT_FALSE(done);
    Frames(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(dialog.localPosition, (Vector3{1, 0, 0}));
    EXPECT_EQ(board.localPosition, (Vector3{0, 0, 0})) << "a scaled tween waits for time";
}

INSTANTIATE_TEST_SUITE_P(Tweens, UnscaledTweens,
                         testing::Values(UnscaledCase{"Tween", UnscaledMove, 6},
                                         UnscaledCase{"TweenWithADelay", UnscaledMoveAfterADelay,
                                                      36},
                                         UnscaledCase{"Sequence", UnscaledSequence, 18}),
                         [](const testing::TestParamInfo<UnscaledCase>& param) {
                             // GoogleTest appends this to the test's name, so the names have to be
                             // unique and free of spaces and punctuation.
                             return std::string(param.param.name);
                         });

TEST_F(TweenTest, KillByGameObjectStopsTheTweensOfItsTransformAndComponents) {
    GameObject* panel = GameObject::Create("panel");
    auto* rect = panel->AddComponent<RectTransform>();
    auto* group = panel->AddComponent<CanvasGroup>();
    Transform& child = NewTransform("child");
    child.SetParent(&panel->transform());
    Transform& other = NewTransform("other");
    float fill = 0;
    // One tween for each way of belonging to the panel: its transform, two of its components, a
    // float tween tied to a component or to the object itself, and a sequence that is reached only
    // because SetTarget names the group.
    std::vector<Tween> killed{
        DOScale(panel->transform(), {2, 2, 2}, 1),
        DOAnchorPosY(*rect, 100, 1),
        DOFade(*group, 0, 1),
        DOFloat([&] { return fill; }, [&](float v) { fill = v; }, 1, 1, group),
        DOFloat([&] { return fill; }, [&](float v) { fill = v; }, 1, 1, panel),
        Sequence::Create().AppendInterval(1).SetTarget(group),
    };
    // The child's tween is expected to survive, so a kill by game object does not reach down the
    // hierarchy.
    const std::vector<Tween> spared{DOScale(child, {2, 2, 2}, 1), DOScale(other, {2, 2, 2}, 1)};
    Frames(2);
    Tweens::Kill(*panel);
    for (const Tween& tween : killed) EXPECT_FALSE(tween.IsActive());
    for (const Tween& tween : spared) EXPECT_TRUE(tween.IsActive());

    const Tween fade = DOFade(*group, 0, 1);
    // The id is the game object's while the tween's target is its CanvasGroup, so a lookup by id
    // covers the components too. Completing it puts alpha at 0.
    Tweens::Kill(panel->Id(), true);
    EXPECT_TRUE(fade.IsComplete()) << "by id too";
    EXPECT_EQ(group->alpha, 0);
}

}  // namespace
}  // namespace hg
