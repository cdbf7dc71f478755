#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TimeEpsilon.h"
#include "platform/core/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace hg {
namespace {

// The time step that takes a tween past its end, whatever its length and loops: a completion,
// or a sequence's step whose part of the run is over.
constexpr double kPastTheEnd = std::numeric_limits<double>::infinity();

// No exception from game code may cross the frame tick; the tween that called it goes on.
void Call(const std::function<void()>& callback) noexcept {
    if (!callback) return;
    try {
        callback();
    } catch (const std::exception& e) {
        Log::Error(std::string("A tween callback failed: ") + e.what());
    } catch (...) {
        Log::Error("A tween callback failed with an unknown exception");
    }
}

template <typename T>
T* Resolve(ObjectId id) {
    // The id names the very component the tween was made for, so the cast is exact.
    return static_cast<T*>(Object::Find(id));
}

bool IsAlive(ObjectId id) {
    return !id || Object::Find(id) != nullptr;
}

}  // namespace

// Marks a slot as being advanced for as long as it lives.
class TweenManager::AdvanceScope {
  public:
    AdvanceScope(TweenManager& manager, uint32_t index) : manager_(manager) {
        manager_.advancing_.push_back(index);
    }
    ~AdvanceScope() { manager_.advancing_.pop_back(); }
    AdvanceScope(const AdvanceScope&) = delete;
    AdvanceScope& operator=(const AdvanceScope&) = delete;

  private:
    TweenManager& manager_;
};

TweenManager& TweenManager::Get() {
    static TweenManager manager;
    return manager;
}

TweenManager::TweenManager() {
    nodes_.emplace_back();  // slot 0 stands for "no sequence"
    Engine::Get().AddSystem(this);
}

// The engine outlives the manager: it was created first, while the manager was being made.
TweenManager::~TweenManager() {
    Engine::Get().RemoveSystem(this);
}

TweenId TweenManager::NewNode(TweenProperty property, float duration) {
    uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(nodes_.size());
        nodes_.emplace_back();
    }
    TweenNode& node = nodes_[index];
    node = TweenNode{};
    node.serial = nextSerial_++;
    completedSerials_.push_back(false);
    node.property = property;
    if (!(duration >= 0)) {
        Log::Error("A tween needs a duration of 0 seconds or more; got " +
                   std::to_string(duration) + ", using 0");
        duration = 0;
    }
    node.duration = duration;
    node.createdFrame = Time::frameCount();
    running_.push_back(index);
    return {index, node.serial};
}

TweenId TweenManager::Create(TweenProperty property, ObjectId subject, Vector3 to, float duration) {
    const TweenId id = NewNode(property, duration);
    TweenNode& node = nodes_[id.index];
    node.subject = subject;
    node.target = subject;
    node.to = to;
    return id;
}

TweenId TweenManager::CreateFloat(std::function<float()> getter, std::function<void(float)> setter,
                                  float to, float duration, ObjectId target) {
    const TweenId id = NewNode(TweenProperty::Float, duration);
    TweenNode& node = nodes_[id.index];
    node.getter = std::move(getter);
    node.setter = std::move(setter);
    node.target = target;
    node.to = {to, 0, 0};
    return id;
}

TweenId TweenManager::CreateSequence() {
    return NewNode(TweenProperty::Sequence, 0);
}

TweenNode* TweenManager::Find(TweenId id) {
    if (id.serial == 0 || id.index == 0 || id.index >= nodes_.size()) return nullptr;
    TweenNode& node = nodes_[id.index];
    return node.serial == id.serial ? &node : nullptr;
}

const TweenNode* TweenManager::Find(TweenId id) const {
    return const_cast<TweenManager*>(this)->Find(id);
}

bool TweenManager::IsComplete(TweenId id) const {
    if (const TweenNode* node = Find(id)) {
        return node->parent != 0 && node->state == TweenState::DoneInRun;
    }
    return id.serial < completedSerials_.size() && completedSerials_[id.serial];
}

bool TweenManager::TargetsAlive(const TweenNode& node) const {
    if (!IsAlive(node.subject)) return false;
    return node.target == node.subject || IsAlive(node.target);
}

void TweenManager::CaptureStart(TweenNode& node) {
    node.state = TweenState::Playing;
    switch (node.property) {
        case TweenProperty::Position:
            if (auto* t = Resolve<Transform>(node.subject)) node.from = t->position();
            break;
        case TweenProperty::LocalPosition:
            if (auto* t = Resolve<Transform>(node.subject)) node.from = t->localPosition;
            break;
        case TweenProperty::LocalScale:
            if (auto* t = Resolve<Transform>(node.subject)) node.from = t->localScale;
            break;
        case TweenProperty::AnchoredPosition:
            if (auto* r = Resolve<RectTransform>(node.subject)) node.from = r->anchoredPosition;
            break;
        case TweenProperty::AnchoredPositionY:
            if (auto* r = Resolve<RectTransform>(node.subject)) node.from.y = r->anchoredPosition.y;
            break;
        case TweenProperty::Alpha:
            if (auto* g = Resolve<CanvasGroup>(node.subject)) node.from.x = g->alpha;
            break;
        case TweenProperty::Float:
            try {
                if (node.getter) node.from.x = node.getter();
            } catch (...) {
                Log::Error("A float tween's getter failed; starting from 0");
            }
            break;
        case TweenProperty::Sequence:
            break;
    }
}

void TweenManager::Apply(TweenNode& node, float share) {
    // The ends are written exactly, so a finished move sits on its target to the last bit.
    const Vector3 value = share == 1   ? node.to
                          : share == 0 ? node.from
                                       : node.from + (node.to - node.from) * share;
    switch (node.property) {
        case TweenProperty::Position:
            if (auto* t = Resolve<Transform>(node.subject)) t->SetPosition(value);
            break;
        case TweenProperty::LocalPosition:
            if (auto* t = Resolve<Transform>(node.subject)) t->localPosition = value;
            break;
        case TweenProperty::LocalScale:
            if (auto* t = Resolve<Transform>(node.subject)) t->localScale = value;
            break;
        case TweenProperty::AnchoredPosition:
            if (auto* r = Resolve<RectTransform>(node.subject)) r->anchoredPosition = value.xy();
            break;
        case TweenProperty::AnchoredPositionY:
            if (auto* r = Resolve<RectTransform>(node.subject)) r->anchoredPosition.y = value.y;
            break;
        case TweenProperty::Alpha:
            // An overshooting curve must not push a group's opacity outside 0..1.
            if (auto* g = Resolve<CanvasGroup>(node.subject)) g->alpha = math::Clamp01(value.x);
            break;
        case TweenProperty::Float:
            try {
                if (node.setter) node.setter(value.x);
            } catch (...) {
                Log::Error("A float tween's setter failed");
            }
            break;
        case TweenProperty::Sequence:
            break;
    }
}

namespace {

// Inside a sequence an endless tween plays once: the sequence could never go past it.
int EffectiveLoops(const TweenNode& node) {
    return node.loops == -1 && node.parent != 0 ? 1 : node.loops;
}

// The run that position `runPos` falls in; a position on the border of two runs belongs to
// the run that ends there, so every run shows its end value.
int64_t RunAt(double runPos, double duration, double& fraction) {
    const double runs = runPos / duration;
    int64_t run = static_cast<int64_t>(std::floor(runs));
    fraction = runs - static_cast<double>(run);
    if (run > 0 && fraction * duration < kTimeEpsilon) {
        --run;
        fraction = 1;
    }
    return run;
}

float ShareInRun(const TweenNode& node, int64_t run, double fraction) {
    const bool backwards = node.loopType == LoopType::Yoyo && run % 2 == 1;
    const float progress = static_cast<float>(backwards ? 1 - fraction : fraction);
    return Evaluate(node.ease, progress, node.overshoot);
}

}  // namespace

TweenManager::Progress TweenManager::AdvanceValue(TweenNode& node, double dt) {
    if (node.state == TweenState::Made) node.state = TweenState::Waiting;
    const int loops = EffectiveLoops(node);
    if (node.state == TweenState::Completing) {
        // CompleteNow read the start value before it asked for the end.
        int64_t lastRun = loops - 1;
        if (loops == -1) {
            // Endless: end where the run in progress ends.
            double fraction = 0;
            const double runPos = std::max(0.0, node.clock - node.delay);
            lastRun = node.duration > 0 ? RunAt(runPos, node.duration, fraction) : 0;
        }
        Apply(node, ShareInRun(node, lastRun, 1));
        return Progress::Finished;
    }
    node.clock += dt;
    if (node.clock + kTimeEpsilon < node.delay) return Progress::Running;
    if (!node.StartRead()) CaptureStart(node);
    const double runPos = std::max(0.0, node.clock - node.delay);
    if (loops != -1 &&
        runPos + kTimeEpsilon >= static_cast<double>(node.duration) * static_cast<double>(loops)) {
        Apply(node, ShareInRun(node, loops - 1, 1));
        return Progress::Finished;
    }
    if (node.duration <= 0) {
        Apply(node, 1);  // endless and instant: holds its end value
        return Progress::Running;
    }
    double fraction = 0;
    const int64_t run = RunAt(runPos, node.duration, fraction);
    Apply(node, ShareInRun(node, run, fraction));
    return Progress::Running;
}

double TweenManager::RunLength(const TweenNode& node) const {
    if (node.property != TweenProperty::Sequence) return node.duration;
    double groupStart = 0;
    double end = 0;
    for (const SequenceStep& step : node.steps) {
        const double start = step.joined ? groupStart : end;
        groupStart = start;
        double length = 0;
        if (step.kind == SequenceStep::Kind::Interval) {
            length = step.interval;
        } else if (step.kind == SequenceStep::Kind::Tween) {
            if (const TweenNode* child = Find(step.child)) length = Length(*child);
        }
        end = std::max(end, start + length);
    }
    return end;
}

double TweenManager::Length(const TweenNode& node) const {
    const int loops = EffectiveLoops(node);
    return node.delay + RunLength(node) * std::max(loops, 1);
}

bool TweenManager::StillRunning(uint32_t index, uint32_t serial) const {
    return nodes_[index].serial == serial;
}

// Runs the steps of a sequence's current run up to `runTime` seconds into it. A completion
// asked for from one of its callbacks moves `runTime` to the end of the run.
TweenManager::Progress TweenManager::RunSteps(uint32_t index, double& runTime) {
    TweenNode& seq = nodes_[index];
    const uint32_t serial = seq.serial;
    if (seq.state == TweenState::Completing) runTime = kPastTheEnd;
    // After each callback: has it ended the sequence, or asked for its completion? The
    // second walks the steps again from the top, so every step still running is finished.
    auto afterCallback = [&](bool& restart) {
        if (!StillRunning(index, serial)) return false;
        if (seq.state == TweenState::Completing && runTime < kPastTheEnd) {
            runTime = kPastTheEnd;
            restart = true;
        }
        return true;
    };
    bool restart = true;
    while (restart) {
        restart = false;
        double groupStart = 0;
        double end = 0;
        // The steps cannot change while the sequence runs, so indexes stay valid.
        for (size_t k = 0; k < seq.steps.size() && !restart; ++k) {
            SequenceStep& step = seq.steps[k];
            const double start = step.joined ? groupStart : end;
            groupStart = start;
            TweenNode* child = step.kind == SequenceStep::Kind::Tween ? Find(step.child) : nullptr;
            const double length = step.kind == SequenceStep::Kind::Interval ? step.interval
                                  : child                                   ? Length(*child)
                                                                            : 0;
            end = std::max(end, start + length);
            if (step.done) continue;
            if (runTime + kTimeEpsilon < start) break;  // later steps start no earlier
            switch (step.kind) {
                case SequenceStep::Kind::Interval:
                    step.done = runTime + kTimeEpsilon >= start + length;
                    break;
                case SequenceStep::Kind::Callback: {
                    step.done = true;
                    const auto callback = step.callback;
                    Call(callback);
                    if (!afterCallback(restart)) return Progress::Ended;
                    break;
                }
                case SequenceStep::Kind::Tween: {
                    if (!child || !TargetsAlive(*child)) {
                        // Its object is gone: the step is dropped silently, the timing kept.
                        step.done = true;
                        break;
                    }
                    const double local = runTime - start;
                    const bool ends = local + kTimeEpsilon >= length;
                    const double dt = ends ? kPastTheEnd : std::max(0.0, local - child->clock);
                    const Progress progress = Advance(step.child.index, dt);
                    if (!StillRunning(index, serial)) return Progress::Ended;
                    if (progress != Progress::Finished) break;
                    step.done = true;
                    child->state = TweenState::DoneInRun;
                    const auto callback = child->onComplete;
                    Call(callback);
                    if (!afterCallback(restart)) return Progress::Ended;
                    break;
                }
            }
        }
    }
    return Progress::Running;
}

// Puts a sequence's steps back as they were when it started, last step first, so each
// value ends at what its first step found.
void TweenManager::Rewind(TweenNode& seq) {
    for (auto it = seq.steps.rbegin(); it != seq.steps.rend(); ++it) {
        it->done = false;
        if (it->kind != SequenceStep::Kind::Tween) continue;
        TweenNode* child = Find(it->child);
        if (!child) continue;
        if (child->property == TweenProperty::Sequence) {
            Rewind(*child);
        } else if (child->StartRead() && TargetsAlive(*child)) {
            Apply(*child, 0);
        }
        child->clock = 0;
        child->runTime = 0;
        child->runsDone = 0;
        if (child->state == TweenState::DoneInRun || child->state == TweenState::RunEnded) {
            child->state = TweenState::Playing;
        }
    }
}

TweenManager::Progress TweenManager::AdvanceSequence(uint32_t index, double dt) {
    TweenNode& seq = nodes_[index];
    if (seq.state == TweenState::Made) seq.state = TweenState::Waiting;
    const bool completing = seq.state == TweenState::Completing;
    const double before = seq.clock;
    seq.clock += dt;
    if (!completing && seq.clock + kTimeEpsilon < seq.delay) return Progress::Running;
    double spend = seq.clock - std::max(before, static_cast<double>(seq.delay));
    if (seq.state == TweenState::RunEnded) {
        seq.state = TweenState::Playing;
        Rewind(seq);
    } else if (seq.state == TweenState::Waiting) {
        seq.state = TweenState::Playing;
    }
    while (true) {
        double runTime = seq.runTime + std::max(0.0, spend);
        if (RunSteps(index, runTime) == Progress::Ended) return Progress::Ended;
        const double length = RunLength(seq);
        if (runTime + kTimeEpsilon < length) {
            seq.runTime = runTime;
            return Progress::Running;
        }
        ++seq.runsDone;
        const int loops = EffectiveLoops(seq);
        if (seq.state == TweenState::Completing || (loops != -1 && seq.runsDone >= loops)) {
            return Progress::Finished;
        }
        spend = runTime - length;
        seq.runTime = 0;
        // An empty endless sequence would loop here forever: one run a frame is enough.
        // A run that ends right on this frame keeps its end on show until the next one.
        if (spend <= kTimeEpsilon || (length <= kTimeEpsilon && loops == -1)) {
            seq.state = TweenState::RunEnded;
            return Progress::Running;
        }
        Rewind(seq);
    }
}

TweenManager::Progress TweenManager::Advance(uint32_t index, double dt) {
    TweenNode& node = nodes_[index];
    return node.property == TweenProperty::Sequence ? AdvanceSequence(index, dt)
                                                    : AdvanceValue(node, dt);
}

void TweenManager::End(uint32_t index, bool completed) {
    TweenNode& node = nodes_[index];
    if (node.serial == 0) return;
    completedSerials_[node.serial] = completed;
    node.serial = 0;
    endedSlots_.push_back(index);
    runningChanged_ = true;
    for (const SequenceStep& step : node.steps) {
        if (step.kind == SequenceStep::Kind::Tween && Find(step.child)) {
            End(step.child.index, completed);
        }
    }
}

void TweenManager::Finish(uint32_t index) {
    // The tween has ended before its callback runs: the callback may start new tweens on the
    // same objects, and Kill on the one completing does nothing.
    const auto callback = std::move(nodes_[index].onComplete);
    End(index, true);
    Call(callback);
}

bool TweenManager::Advancing(uint32_t index) const {
    return std::find(advancing_.begin(), advancing_.end(), index) != advancing_.end();
}

void TweenManager::CompleteNow(uint32_t index) {
    TweenNode& node = nodes_[index];
    if (Advancing(index)) {
        // Its own callback asked: the advance in progress finishes it.
        node.state = TweenState::Completing;
        return;
    }
    if (!TargetsAlive(node)) {
        End(index, false);
        return;
    }
    const uint32_t serial = node.serial;
    Progress progress;
    {
        const AdvanceScope advancing(*this, index);
        // The end is reached from the value it starts from, and a sequence whose run has just
        // ended begins the last run afresh.
        if (node.property != TweenProperty::Sequence && !node.StartRead()) CaptureStart(node);
        if (node.state == TweenState::RunEnded) {
            node.state = TweenState::Playing;
            Rewind(node);
        }
        if (!StillRunning(index, serial)) return;
        node.state = TweenState::Completing;
        progress = Advance(index, kPastTheEnd);
    }
    if (!StillRunning(index, serial)) return;
    if (progress == Progress::Finished) Finish(index);
}

void TweenManager::Kill(TweenId id, bool complete) {
    TweenNode* node = Find(id);
    if (!node) return;
    if (node->parent != 0) {
        Log::Error("A tween inside a sequence stops with its sequence; kill the sequence");
        return;
    }
    if (complete) {
        CompleteNow(id.index);
    } else {
        End(id.index, false);
    }
}

void TweenManager::KillTargets(const std::vector<ObjectId>& targets, bool complete) {
    // Only those running now: tweens that completions start on the same object live on.
    std::vector<TweenId> matches;
    for (uint32_t index : running_) {
        const TweenNode& node = nodes_[index];
        if (node.serial == 0 || node.parent != 0 || !node.target) continue;
        if (std::find(targets.begin(), targets.end(), node.target) != targets.end()) {
            matches.push_back({index, node.serial});
        }
    }
    for (TweenId id : matches) Kill(id, complete);
}

bool TweenManager::RunsOnAny(const std::vector<ObjectId>& targets) const {
    return std::any_of(running_.begin(), running_.end(), [&](uint32_t index) {
        const TweenNode& node = nodes_[index];
        return node.serial != 0 && node.parent == 0 && node.target &&
               std::find(targets.begin(), targets.end(), node.target) != targets.end();
    });
}

void TweenManager::KillAll() {
    for (uint32_t index = 1; index < nodes_.size(); ++index) End(index, false);
}

size_t TweenManager::ActiveCount() const {
    return static_cast<size_t>(std::count_if(running_.begin(), running_.end(), [&](uint32_t i) {
        return nodes_[i].serial != 0 && nodes_[i].parent == 0;
    }));
}

bool TweenManager::MayAddStep(TweenId sequence, TweenNode*& node) {
    node = Find(sequence);
    if (!node) return false;
    if (node->property != TweenProperty::Sequence) {
        Log::Error("Steps can only be added to a sequence");
        return false;
    }
    if (node->Begun()) {
        Log::Error("A sequence takes no new steps once it has started");
        return false;
    }
    return true;
}

bool TweenManager::AddTweenStep(TweenId sequence, TweenId child, bool join) {
    TweenNode* seq = nullptr;
    if (!MayAddStep(sequence, seq)) return false;
    TweenNode* step = Find(child);
    if (!step) return false;
    if (step->parent != 0) {
        Log::Error("A tween can belong to one sequence only");
        return false;
    }
    if (Advancing(child.index)) {
        Log::Error("A tween cannot join a sequence from its own callbacks");
        return false;
    }
    for (uint32_t up = sequence.index; up != 0; up = nodes_[up].parent) {
        if (up == child.index) {
            Log::Error("A sequence cannot contain itself");
            return false;
        }
    }
    // The sequence runs it from its beginning, reading its start value when it gets there.
    step->parent = sequence.index;
    runningChanged_ = true;
    step->clock = 0;
    step->runTime = 0;
    step->runsDone = 0;
    if (step->state == TweenState::Playing) step->state = TweenState::Waiting;
    SequenceStep added;
    added.kind = SequenceStep::Kind::Tween;
    added.joined = join;
    added.child = child;
    seq->steps.push_back(std::move(added));
    return true;
}

bool TweenManager::AddIntervalStep(TweenId sequence, float seconds) {
    TweenNode* seq = nullptr;
    if (!MayAddStep(sequence, seq)) return false;
    if (!(seconds >= 0)) {
        Log::Error("A sequence interval needs 0 seconds or more; got " + std::to_string(seconds));
        return false;
    }
    SequenceStep added;
    added.kind = SequenceStep::Kind::Interval;
    added.interval = seconds;
    seq->steps.push_back(std::move(added));
    return true;
}

bool TweenManager::AddCallbackStep(TweenId sequence, std::function<void()> callback) {
    TweenNode* seq = nullptr;
    if (!MayAddStep(sequence, seq)) return false;
    SequenceStep added;
    added.kind = SequenceStep::Kind::Callback;
    added.callback = std::move(callback);
    seq->steps.push_back(std::move(added));
    return true;
}

void TweenManager::OnFrameStage(FrameStage stage) {
    if (stage != FrameStage::Tweens) return;
    const double scaledDt = Time::deltaTime();
    const double unscaledDt = Time::unscaledDeltaTime();
    const int64_t frame = Time::frameCount();
    const bool outerStage = std::exchange(inStage_, true);
    const size_t count = running_.size();
    for (size_t i = 0; i < count; ++i) {
        const uint32_t index = running_[i];
        TweenNode& node = nodes_[index];
        // A tween made during this frame first moves in the next one.
        if (node.serial == 0 || node.parent != 0 || node.createdFrame >= frame) continue;
        // At time scale 0 a scaled tween does not move, and reads no start value.
        const double dt = node.unscaled ? unscaledDt : scaledDt;
        if (dt <= 0) continue;
        if (!TargetsAlive(node)) {
            End(index, false);
            continue;
        }
        const uint32_t serial = node.serial;
        Progress progress;
        {
            const AdvanceScope advancing(*this, index);
            progress = Advance(index, dt);
        }
        if (!StillRunning(index, serial)) continue;
        if (progress == Progress::Finished) Finish(index);
    }
    inStage_ = outerStage;
    if (!inStage_ && advancing_.empty()) ReleaseEnded();
}

void TweenManager::ReleaseEnded() {
    if (!runningChanged_) return;
    runningChanged_ = false;
    std::erase_if(running_,
                  [&](uint32_t i) { return nodes_[i].serial == 0 || nodes_[i].parent != 0; });
    // Clearing runs the destructors of captured callback state; take the nodes' contents out
    // first so that anything those destructors do finds the storage consistent.
    std::vector<TweenNode> cleared;
    cleared.reserve(endedSlots_.size());
    for (uint32_t index : endedSlots_) {
        cleared.push_back(std::exchange(nodes_[index], TweenNode{}));
        freeSlots_.push_back(index);
    }
    endedSlots_.clear();
}

void TweenManager::OnEngineReset() {
    KillAll();
    // Called from a callback: the storage is cleared after the stage.
    if (inStage_ || !advancing_.empty()) return;
    auto old = std::move(nodes_);
    nodes_ = {};
    nodes_.emplace_back();
    freeSlots_.clear();
    endedSlots_.clear();
    running_.clear();
    runningChanged_ = false;
}

}  // namespace hg
