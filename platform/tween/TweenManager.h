#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenId.h"

namespace hg {

// What a tween writes to.
enum class TweenProperty : uint8_t {
    Position,           // Transform world position
    LocalPosition,      // Transform
    LocalScale,         // Transform
    AnchoredPosition,   // RectTransform
    AnchoredPositionY,  // RectTransform, x left alone
    Alpha,              // CanvasGroup
    Float,              // through a getter and a setter
    Sequence,           // writes nothing itself: runs its steps
};

// One step of a sequence, in the order it was added.
struct SequenceStep {
    enum class Kind : uint8_t { Tween, Interval, Callback };
    Kind kind = Kind::Tween;
    bool joined = false;  // starts with the previous step instead of after everything so far
    TweenId child;
    float interval = 0;
    std::function<void()> callback;
    bool done = false;  // in the current run of the sequence
};

// Where a tween is in its life. A tween ends by leaving the manager (its slot's serial goes
// to 0), so there is no state for an ended one.
enum class TweenState : uint8_t {
    Made,        // not advanced yet: it still takes a delay, and a sequence still takes steps
    Waiting,     // advanced, but its start value is not read yet (it is in its delay)
    Playing,     // its start value is read (a sequence: its delay is over)
    RunEnded,    // a sequence whose run ended right on the last frame: rewinds when next advanced
    DoneInRun,   // a step whose part in its sequence's current run is over
    Completing,  // to jump to its end: asked by Kill(complete), finished by the advance under way
};

// A tween's settings and progress. Progress is kept as time: `clock` counts the seconds a tween
// has run, delay included; what it shows follows from that.
struct TweenNode {
    uint32_t serial = 0;  // 0 while the slot is free or its tween has ended
    TweenProperty property = TweenProperty::Float;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    TweenState state = TweenState::Made;
    bool unscaled = false;  // advances by unscaled frame time (on its own, not as a step)
    uint32_t parent = 0;    // the sequence that runs it; 0 when it runs on its own
    int loops = 1;          // runs in all; -1 forever
    float overshoot = kDefaultOvershoot;
    float delay = 0;
    float duration = 0;
    int64_t createdFrame = 0;
    ObjectId subject;  // the component written to; the tween ends silently when it is gone
    ObjectId target;   // what Tweens::Kill matches; the tween also ends when it is gone
    // Whether it has advanced at least once.
    bool Begun() const { return state != TweenState::Made; }
    // Whether `from` holds the value it started from.
    bool StartRead() const { return state != TweenState::Made && state != TweenState::Waiting; }

    Vector3 from{};
    Vector3 to{};
    double clock = 0;
    // Sequences: time into the current run and runs finished.
    double runTime = 0;
    int runsDone = 0;
    std::function<void()> onComplete;
    std::function<float()> getter;
    std::function<void(float)> setter;
    std::vector<SequenceStep> steps;
};

// Runs every tween: an engine system that advances them in the tween stage of each frame by
// the scaled frame time, or the unscaled one for those set to it. Game code uses Tween, Sequence
// and Tweens; this is their storage.
class TweenManager final : public EngineSystem {
  public:
    // The manager, registered with the engine the first time it is asked for.
    static TweenManager& Get();

    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;
    ~TweenManager() override;

    TweenId Create(TweenProperty property, ObjectId subject, Vector3 to, float duration);
    TweenId CreateFloat(std::function<float()> getter, std::function<void(float)> setter, float to,
                        float duration, ObjectId target);
    TweenId CreateSequence();

    // The live tween with that id, or nullptr once it has ended.
    TweenNode* Find(TweenId id);
    const TweenNode* Find(TweenId id) const;
    bool IsComplete(TweenId id) const;

    void Kill(TweenId id, bool complete);
    // Stops the tweens running on their own whose target is any of `targets`.
    void KillTargets(const std::vector<ObjectId>& targets, bool complete);
    // Whether one of those runs with any of `targets`.
    bool RunsOnAny(const std::vector<ObjectId>& targets) const;
    void KillAll();
    // Tweens and sequences running on their own; the steps of a sequence are not counted.
    size_t ActiveCount() const;

    // Sequence building; false (and a logged reason) when the step cannot be added.
    bool AddTweenStep(TweenId sequence, TweenId child, bool join);
    bool AddIntervalStep(TweenId sequence, float seconds);
    bool AddCallbackStep(TweenId sequence, std::function<void()> callback);

    void OnFrameStage(FrameStage stage) override;
    void OnEngineReset() override;

  private:
    enum class Progress { Running, Finished, Ended };
    class AdvanceScope;

    TweenManager();

    TweenId NewNode(TweenProperty property, float duration);
    bool TargetsAlive(const TweenNode& node) const;
    void CaptureStart(TweenNode& node);
    void Apply(TweenNode& node, float share);
    Progress Advance(uint32_t index, double dt);
    Progress AdvanceValue(TweenNode& node, double dt);
    Progress AdvanceSequence(uint32_t index, double dt);
    Progress RunSteps(uint32_t index, double& runTime);
    double Length(const TweenNode& node) const;
    double RunLength(const TweenNode& node) const;
    void Rewind(TweenNode& node);
    bool StillRunning(uint32_t index, uint32_t serial) const;
    // Whether the tween in that slot is being advanced now (by the stage or a completion);
    // a completion it asks for itself is left to that advance.
    bool Advancing(uint32_t index) const;
    void CompleteNow(uint32_t index);
    void Finish(uint32_t index);
    void End(uint32_t index, bool completed);
    bool MayAddStep(TweenId sequence, TweenNode*& node);
    void ReleaseEnded();

    // Slots never move (a deque keeps its elements in place as it grows), so a node stays
    // where it is while its callbacks create further tweens.
    std::deque<TweenNode> nodes_;
    std::vector<uint32_t> freeSlots_;
    std::vector<uint32_t> endedSlots_;  // freed after the tween stage, never while it runs
    std::vector<uint32_t> running_;     // slots of tweens that run on their own
    bool runningChanged_ = false;       // some have ended or joined a sequence since
    // Whether each serial ended complete. One bit per tween ever made, so the answer of
    // IsComplete holds for as long as a handle is kept.
    std::vector<bool> completedSerials_{false};
    uint32_t nextSerial_ = 1;
    // Slots being advanced now, innermost last: a completion's callbacks may complete others.
    std::vector<uint32_t> advancing_;
    bool inStage_ = false;
};

}  // namespace hg
