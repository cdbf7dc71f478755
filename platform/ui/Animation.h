#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace hg {

template <class T>
class FieldTable;
class GameObject;

// What a curve of an animation clip drives on its target object.
enum class AnimatedProperty : int32_t {
    LocalPosition = 0,     // the transform's local position (x, y, z)
    LocalScale = 1,        // the transform's local scale (x, y, z)
    LocalRotation = 2,     // the transform's rotation about z, degrees (x)
    AnchoredPosition = 3,  // the rectangle's anchored position (x, y)
    Alpha = 4,             // the opacity (x): of the canvas group, else the image, else the text
    FillAmount = 5,        // the image's fill amount (x)
};
std::string_view EnumName(AnimatedProperty value);

// What a clip does when its time runs past its length.
enum class AnimationWrap : int32_t {
    Once = 0,      // holds the last pose and stops
    Loop = 1,      // starts again from the beginning
    PingPong = 2,  // runs backwards to the beginning, then forwards again
};
std::string_view EnumName(AnimationWrap value);

// A value of a curve at a time. Written as a number for the one-value properties or as
// [x, y] / [x, y, z] for the others.
struct AnimationKey final {
    float time = 0;
    Vector3 value{};

    static void Describe(FieldTable<AnimationKey>& fields);
};

// One property of one object over time, between keys in time order: straight from key to
// key, or easing in and out of each key when smooth.
struct AnimationCurve final {
    // The target below the animated object, by child names ("Hand", "Badge/Icon"); empty for
    // the animated object itself.
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalScale;
    bool smooth = false;
    std::vector<AnimationKey> keys;

    static void Describe(FieldTable<AnimationCurve>& fields);

    // The value at a time: the first key's before it, the last key's after it.
    Vector3 Evaluate(float time) const;
};

struct AnimationClip final {
    float length = 1;
    AnimationWrap wrapMode = AnimationWrap::Once;
    std::vector<AnimationCurve> curves;

    static void Describe(FieldTable<AnimationClip>& fields);
};

// A simple animation player: runs its clip on scaled game time (a time scale of 0 holds it,
// as it holds every timed wait) and writes the clip's curves into its object and the
// children they name, once a frame. A designer writes the clip in the scene:
//     "Animation": {"clip": {"length": 1, "wrapMode": "Loop", "curves": [
//         {"path": "Hand", "property": "AnchoredPosition", "smooth": true,
//          "keys": [{"time": 0, "value": [0, 0]}, {"time": 0.5, "value": [0, 30]},
//                   {"time": 1, "value": [0, 0]}]}]}}
class Animation final : public Component {
  public:
    AnimationClip clip;
    // Starts the clip from its beginning each time the component is enabled.
    bool playAutomatically = true;

    static void Describe(FieldTable<Animation>& fields);

    // (Re)starts the clip from time 0 and shows its first pose at once.
    void Play();
    // Halts the clip where it is; the animated values keep the pose they have.
    void Stop();
    bool isPlaying() const { return playing_; }
    // Seconds since the clip started, before wrapping.
    float time() const { return time_; }

    // The clip's own time for a time since it started, by its wrap mode.
    static float WrappedTime(const AnimationClip& clip, float time);

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    void Sample(float clipTime);
    void Apply(const AnimationCurve& curve, GameObject& target, Vector3 value) const;
    GameObject* Resolve(const std::string& path) const;

    bool playing_ = false;
    float time_ = 0;
};

}  // namespace hg
