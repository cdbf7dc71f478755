/*
 * Runs Animation components through real engine frames and checks the poses they write to an
 * object and its child. The fixture builds a "Badge" with a "Hand" below it, gives the badge a
 * short clip and steps the engine at a fixed rate, so each expected pose follows from the clip's
 * keys and the elapsed time. Curve evaluation and time wrapping are also checked directly, without
 * frames. The engine and Time::timeScale are shared by the whole process, so both are reset before
 * and after each test.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Animation.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace hg {
namespace {

constexpr double kFrame = 1.0 / 60;

AnimationKey Key(float time, Vector3 value) {
    return {time, value};
}

// A one-second clip that pulses the animated object's scale and moves its child "Hand".
AnimationClip PulseAndPoint(AnimationWrap wrap) {
    // The empty path addresses the animated object itself, while "Hand" is looked up below it.
    // Between keys the values run in a straight line: at 0.25 s the scale is 1.1, and at 0.5 s it
    // is 1.2 with the hand at y = 30. The tests rely on these numbers.
    AnimationClip clip;
    clip.length = 1;
    clip.wrapMode = wrap;
    clip.curves.push_back({"",
                           AnimatedProperty::LocalScale,
                           false,
                           {Key(0, {1, 1, 1}), Key(0.5f, {1.2f, 1.2f, 1}), Key(1, {1, 1, 1})}});
    clip.curves.push_back({"Hand",
                           AnimatedProperty::AnchoredPosition,
                           false,
                           {Key(0, {0, 0, 0}), Key(1, {0, 60, 0})}});
    return clip;
}

class AnimationTest : public testing::Test {
  protected:
    // timeScale is static, so a test that pauses time would freeze the next one if it were not put
    // back. The hand gets a RectTransform because the clip's second curve writes anchoredPosition.
    void SetUp() override {
        Engine::Get().ResetForTest();
        Time::timeScale = 1;
        badge = GameObject::Create("Badge");
        hand = GameObject::Create("Hand", &badge->transform())->AddComponent<RectTransform>();
    }
    void TearDown() override {
        Engine::Get().ResetForTest();
        Time::timeScale = 1;
    }
    // Set up while the object is inactive, as a scene sets fields before enabling.
    Animation* AddAnimation(AnimationWrap wrap, bool autoplay) {
        badge->SetActive(false);
        auto* animation = badge->AddComponent<Animation>();
        animation->playAutomatically = autoplay;
        animation->clip = PulseAndPoint(wrap);
        badge->SetActive(true);
        return animation;
    }
    static void RunFor(double seconds) {
        // Adding 1/60 repeatedly can land a hair under the target, which would let one extra frame
        // through. The 1e-9 of slack stops that, so 0.5 s is 30 frames.
        for (double t = 0; t < seconds - 1e-9; t += kFrame) Engine::Get().Frame(kFrame);
    }
    float Scale() const { return badge->transform().localScale.x; }

    GameObject* badge = nullptr;
    RectTransform* hand = nullptr;
};

TEST_F(AnimationTest, CurvesRunBetweenKeysInTimeOrderAndHoldTheirEnds) {
    // The keys are listed out of time order on purpose: 1, 0, 2. Evaluating at 1.5 must still find
    // the neighbours at 1 and 2, half way between 1 and 0.5, which gives 0.75.
    AnimationCurve curve{"",
                         AnimatedProperty::Alpha,
                         false,
                         {Key(1, {1, 0, 0}), Key(0, {0, 0, 0}), Key(2, {0.5f, 0, 0})}};
    EXPECT_FLOAT_EQ(curve.Evaluate(-1).x, 0) << "before the first key";
    EXPECT_FLOAT_EQ(curve.Evaluate(0.25f).x, 0.25f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.5f).x, 0.75f);
    EXPECT_FLOAT_EQ(curve.Evaluate(5).x, 0.5f) << "after the last key";
    // Easing slows the curve near its keys, so a quarter of the way in the value lies under the
    // linear 0.25. The easing is symmetric, so the midpoint stays at 0.5.
    curve.smooth = true;  // eases out of and into each key
    EXPECT_LT(curve.Evaluate(0.25f).x, 0.25f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f).x, 0.5f);
    EXPECT_FLOAT_EQ(AnimationCurve{}.Evaluate(1).x, 0) << "no keys, no value";
}

TEST_F(AnimationTest, WrapModesMapTimeIntoTheClip) {
    AnimationClip clip;
    clip.length = 2;
    struct Case {
        AnimationWrap wrap;
        float time;
        float expected;
    };
    // With a length of 2, Once holds 3 at the end, 2. Loop takes off whole rounds: 4.5 - 4 = 0.5.
    // PingPong repeats every 4 seconds: 3.5 is 1.5 into the way back, so 2 - 1.5 = 0.5, and 5 is 1
    // into the next way out.
    for (const Case& c :
         {Case{AnimationWrap::Once, 3, 2}, Case{AnimationWrap::Loop, 3, 1},
          Case{AnimationWrap::Loop, 4.5f, 0.5f}, Case{AnimationWrap::PingPong, 3, 1},
          Case{AnimationWrap::PingPong, 3.5f, 0.5f}, Case{AnimationWrap::PingPong, 5, 1}}) {
        clip.wrapMode = c.wrap;
        EXPECT_FLOAT_EQ(Animation::WrappedTime(clip, c.time), c.expected)
            << EnumName(c.wrap) << " at " << c.time;
    }
    clip.length = 0;
    EXPECT_EQ(Animation::WrappedTime(clip, 3), 0) << "an empty clip stays at its start";
}

TEST_F(AnimationTest, PlaysOnEnableDrivesItsObjectAndChildAndStopsAtTheEndOfAOnceClip) {
    Animation* animation = AddAnimation(AnimationWrap::Once, true);
    Engine::Get().Frame(kFrame);
    EXPECT_TRUE(animation->isPlaying());
    // With the frame above this makes 31 frames, one past half way. That frame moves the scale by
    // about 0.007 and the hand by 1 unit, which the tolerances of 0.01 and 1.5 allow for.
    RunFor(0.5);
    EXPECT_NEAR(Scale(), 1.2f, 0.01f) << "half way: the top of the pulse";
    EXPECT_NEAR(hand->anchoredPosition.y, 30, 1.5f);
    // The total is now about 1.12 s, past the clip's one second, so a Once clip has ended and must
    // have written its last keys exactly.
    RunFor(0.6);
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_FLOAT_EQ(Scale(), 1) << "the last pose is held";
    EXPECT_FLOAT_EQ(hand->anchoredPosition.y, 60);
}

TEST_F(AnimationTest, PlayRestartsFromTheFirstPoseAndStopHoldsThePose) {
    Animation* animation = AddAnimation(AnimationWrap::Loop, false);
    RunFor(0.25);
    EXPECT_FALSE(animation->isPlaying()) << "not playing by itself";
    EXPECT_FLOAT_EQ(Scale(), 1);

    animation->Play();
    RunFor(0.25);
    const float quarter = Scale();
    EXPECT_NEAR(quarter, 1.1f, 0.01f);
    animation->Play();  // a restart, as each tap on a tap panel makes
    // No frame has run since Play, so Play itself has to write the pose at time 0.
    EXPECT_FLOAT_EQ(Scale(), 1) << "the first pose shows at once";
    EXPECT_FLOAT_EQ(animation->time(), 0);

    RunFor(1.25);
    EXPECT_TRUE(animation->isPlaying()) << "a loop goes on";
    EXPECT_NEAR(Scale(), quarter, 0.01f) << "a quarter into its second round";
    animation->Stop();
    RunFor(0.25);
    EXPECT_NEAR(Scale(), quarter, 0.01f) << "stopped where it was";
}

TEST_F(AnimationTest, RunsOnScaledTimeAndDrivesAlphaAndFill) {
    auto* group = badge->AddComponent<CanvasGroup>();
    auto* bar = hand->gameObject().AddComponent<Image>();
    // Neither playAutomatically nor Play is used here, so the test relies on the component
    // starting by itself by default and on the clip being filled in before the first frame.
    Animation* animation = badge->AddComponent<Animation>();
    animation->clip.length = 1;
    // Alpha and fill are single numbers and are read from x, so an empty key means 0. The third
    // curve names a child that does not exist; the other two must run regardless.
    animation->clip.curves = {
        {"", AnimatedProperty::Alpha, false, {Key(0, {}), Key(1, {1, 0, 0})}},
        {"Hand", AnimatedProperty::FillAmount, false, {Key(0, {}), Key(1, {1, 0, 0})}},
        {"Missing/Child", AnimatedProperty::LocalScale, false, {Key(0, {})}}};
    Time::timeScale = 0;  // a pause holds it
    RunFor(0.5);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    Time::timeScale = 1;
    RunFor(0.5);
    EXPECT_NEAR(group->alpha, 0.5f, 0.02f);
    EXPECT_NEAR(bar->fillAmount, 0.5f, 0.02f);
}

}  // namespace
}  // namespace hg
