#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace hg {

Component::~Component() {
    Engine::Get().StopRoutinesOf(Id());
}

Transform& Component::transform() const {
    return owner_->transform();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    RefreshActivation();
}

void Component::RefreshActivation() {
    if (inBuild_ || destroying_) return;
    // Walks the parent chain, so it is read once, and again only after Awake.
    bool objectActive = ObjectActive();
    if (!objectActive) {
        // A routine dies with its object's activity, whatever this component's own state.
        Engine::Get().StopRoutinesOf(Id());
    } else if (!awoken_) {
        awoken_ = true;
        Awake();
        // Awake may have deactivated its object (or disabled this component, read below).
        objectActive = ObjectActive();
    }
    const bool shouldBeEnabled = awoken_ && objectActive && enabled_ && !destroying_;
    if (shouldBeEnabled && !onEnableCalled_) {
        onEnableCalled_ = true;
        OnEnable();
        if (!started_ && !Engine::IsTransform(*this)) Engine::Get().pendingStart_.push_back(this);
    } else if (!shouldBeEnabled && onEnableCalled_) {
        onEnableCalled_ = false;
        OnDisable();
    }
}

bool Component::IsQueuedForDestruction() const {
    return destroyQueued_ || owner_->IsQueuedForDestruction();
}

bool Component::ObjectActive() const {
    return owner_->activeInHierarchy() && !owner_->IsBeingDestroyed();
}

RoutineId Component::StartRoutine(Routine routine) {
    return Engine::Get().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    Engine::Get().StopRoutine(id);
}

void Component::StopAllRoutines() {
    Engine::Get().StopRoutinesOf(Id());
}

void Component::Invoke(std::string name, float delay, std::function<void()> call) {
    Engine::Get().AddInvoke(*this, std::move(name), delay, -1, std::move(call));
}

void Component::InvokeRepeating(std::string name, float delay, float interval,
                                std::function<void()> call) {
    // A non-positive interval would call every frame without end; treat it as one frame.
    Engine::Get().AddInvoke(*this, std::move(name), delay, interval > 0 ? interval : 0,
                            std::move(call));
}

void Component::CancelInvoke(std::string_view name) {
    Engine::Get().CancelInvokes(Id(), name, false);
}

void Component::CancelInvoke() {
    Engine::Get().CancelInvokes(Id(), {}, true);
}

bool Component::IsInvoking(std::string_view name) const {
    return Engine::Get().IsInvoking(Id(), name);
}

}  // namespace hg
