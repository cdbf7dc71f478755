/*
 * Plays a clip by turning elapsed time into values written on scene objects. Each Update adds the
 * frame time to time_, WrappedTime folds that into the clip's length, and Sample evaluates each
 * curve there, resolves its path and applies the value. Play resets the clock and samples at once;
 * Update does nothing until playing_ is set. The Describe functions name the fields of the clip
 * data.
 */
#include "platform/ui/Animation.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "platform/assets/FieldTable.h"
#include "platform/assets/ParseContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace hg {
namespace {

// A key's value: one number, or two or three.
std::optional<std::string> ReadKeyValue(AnimationKey& key, const nlohmann::json& json) {
    // A plain number lands in x, where Apply looks for rotation, alpha and fill amount.
    if (json.is_number()) {
        key.value = {json.get<float>(), 0, 0};
        return std::nullopt;
    }
    const bool shaped = json.is_array() && (json.size() == 2 || json.size() == 3) &&
                        std::all_of(json.begin(), json.end(),
                                    [](const nlohmann::json& v) { return v.is_number(); });
    if (!shaped) return "expected a number, [x, y] or [x, y, z], got " + DescribeJson(json);
    key.value = {json[0].get<float>(), json[1].get<float>(),
                 json.size() == 3 ? json[2].get<float>() : 0.0f};
    for (float v : {key.value.x, key.value.y, key.value.z}) {
        if (!std::isfinite(v)) return "the value must be finite";
    }
    return std::nullopt;
}

void SetAlpha(GameObject& target, float alpha) {
    if (auto* group = target.GetComponent<CanvasGroup>()) {
        group->alpha = alpha;
    } else if (auto* image = target.GetComponent<Image>()) {
        image->color.a = alpha;
    } else if (auto* text = target.GetComponent<Text>()) {
        text->color.a = alpha;
    }
}

}  // namespace

std::string_view EnumName(AnimatedProperty value) {
    switch (value) {
        case AnimatedProperty::LocalPosition:
            return "LocalPosition";
        case AnimatedProperty::LocalScale:
            return "LocalScale";
        case AnimatedProperty::LocalRotation:
            return "LocalRotation";
        case AnimatedProperty::AnchoredPosition:
            return "AnchoredPosition";
        case AnimatedProperty::Alpha:
            return "Alpha";
        case AnimatedProperty::FillAmount:
            return "FillAmount";
    }
    return "?";
}

std::string_view EnumName(AnimationWrap value) {
    switch (value) {
        case AnimationWrap::Once:
            return "Once";
        case AnimationWrap::Loop:
            return "Loop";
        case AnimationWrap::PingPong:
            return "PingPong";
    }
    return "?";
}

void AnimationKey::Describe(FieldTable<AnimationKey>& fields) {
    fields.Add("time", &AnimationKey::time);
    fields.AddCustom("value", ReadKeyValue);
}

void AnimationCurve::Describe(FieldTable<AnimationCurve>& fields) {
    fields.Add("path", &AnimationCurve::path);
    fields.Add("property", &AnimationCurve::property);
    fields.Add("smooth", &AnimationCurve::smooth);
    fields.Add("keys", &AnimationCurve::keys);
}

void AnimationClip::Describe(FieldTable<AnimationClip>& fields) {
    fields.Add("length", &AnimationClip::length);
    fields.Add("wrapMode", &AnimationClip::wrapMode);
    fields.Add("curves", &AnimationClip::curves);
}

void Animation::Describe(FieldTable<Animation>& fields) {
    fields.Add("clip", &Animation::clip);
    fields.Add("playAutomatically", &Animation::playAutomatically);
}

Vector3 AnimationCurve::Evaluate(float time) const {
    // Past this check there is at least one key, so for a time that is not NaN either before or
    // after gets set, and the fallbacks below have a key to return.
    if (keys.empty()) return {};
    // Keys are taken in time order, however the designer listed them.
    const AnimationKey* before = nullptr;
    const AnimationKey* after = nullptr;
    for (const AnimationKey& key : keys) {
        // Two keys may share a time to make a jump. With A then B both at 0.5, the curve heads for
        // A until 0.5 (the strict < keeps the first listed) and goes on from B at 0.5 (the >=
        // takes the last listed).
        if (key.time <= time && (!before || key.time >= before->time)) before = &key;
        if (key.time > time && (!after || key.time < after->time)) after = &key;
    }
    if (!before) return after->value;
    if (!after) return before->value;
    // The divisor is above zero, since before is at or below time and after is beyond it. With
    // keys at 0 and 0.5, time 0.125 gives t = 0.25, which smoothing turns into 0.0625 * 2.5 =
    // 0.15625.
    float t = (time - before->time) / (after->time - before->time);
    if (smooth) t = t * t * (3 - 2 * t);
    return Vector3::Lerp(before->value, after->value, t);
}

float Animation::WrappedTime(const AnimationClip& clip, float time) {
    // Written as a negation so that a NaN length returns 0 too, like a zero or negative one; fmod
    // by zero would give NaN.
    if (!(clip.length > 0)) return 0;
    switch (clip.wrapMode) {
        case AnimationWrap::Loop:
            return std::fmod(time, clip.length);
        case AnimationWrap::PingPong: {
            // With length 2 the cycle is 4: time 1 gives 1, time 3 gives 4 - 3 = 1 on the way
            // back, and time 5 gives 1 again.
            const float cycle = std::fmod(time, 2 * clip.length);
            return cycle <= clip.length ? cycle : 2 * clip.length - cycle;
        }
        case AnimationWrap::Once:
            break;
    }
    return std::min(time, clip.length);
}

void Animation::Play() {
    playing_ = true;
    time_ = 0;
    Sample(0);
}

void Animation::Stop() {
    playing_ = false;
}

void Animation::OnEnable() {
    if (playAutomatically) Play();
}

void Animation::Update() {
    if (!playing_) return;
    time_ += Time::deltaTime();
    // The ending frame still samples: with length 1 and time_ at 1.03, the pose at 1 is written
    // before playing stops.
    const bool ended = clip.wrapMode == AnimationWrap::Once && !(time_ < clip.length);
    Sample(WrappedTime(clip, time_));
    if (ended) playing_ = false;
}

void Animation::Sample(float clipTime) {
    for (const AnimationCurve& curve : clip.curves) {
        // Paths are looked up again on each sample, and one that leads nowhere just skips its
        // curve.
        if (GameObject* target = Resolve(curve.path)) {
            Apply(curve, *target, curve.Evaluate(clipTime));
        }
    }
}

void Animation::Apply(const AnimationCurve& curve, GameObject& target, Vector3 value) const {
    Transform& transform = target.transform();
    switch (curve.property) {
        case AnimatedProperty::LocalPosition:
            transform.localPosition = value;
            return;
        case AnimatedProperty::LocalScale:
            transform.localScale = value;
            return;
        case AnimatedProperty::LocalRotation:
            transform.localRotation = value.x;
            return;
        case AnimatedProperty::AnchoredPosition:
            if (auto* rect = target.GetComponent<RectTransform>()) {
                rect->anchoredPosition = {value.x, value.y};
            }
            return;
        case AnimatedProperty::Alpha:
            SetAlpha(target, value.x);
            return;
        case AnimatedProperty::FillAmount:
            if (auto* image = target.GetComponent<Image>()) image->fillAmount = value.x;
            return;
    }
}

GameObject* Animation::Resolve(const std::string& path) const {
    Transform* at = &transform();
    size_t start = 0;
    while (at && start < path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        // "Badge/Icon" takes two passes: characters 0 to 4, then the rest from start = 6, after
        // which start = 11 ends the loop. A null from Find ends it too, and an empty path never
        // enters it, so this object is returned.
        at = at->Find(std::string_view(path).substr(start, end - start));
        start = end + 1;
    }
    return at ? &at->gameObject() : nullptr;
}

}  // namespace hg
