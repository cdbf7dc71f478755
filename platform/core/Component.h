#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace hg {

class GameObject;
class Transform;

// Behaviour attached to a scene object. The engine calls the hooks in this order over a
// component's life: Awake (created), OnEnable (enabled), Start (once, before its first
// Update), Update and LateUpdate once a frame, OnDisable (disabled), OnDestroy (destroyed).
class Component : public Object {
  public:
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and its OnEnable has run.
    bool isActiveAndEnabled() const { return onEnableCalled_; }
    // Destroy was called on it or its object: no further Start, Update or LateUpdate.
    bool IsQueuedForDestruction() const;

    template <typename T>
    T* GetComponent() const;

    // Timed routines. They stop when this component's object is deactivated or destroyed
    // (not when the component is disabled); one cannot start on an inactive object (logged,
    // returns 0). A stop aimed at the routine that is running takes effect when it next
    // waits or returns.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Delayed and repeating calls on game time, cancelled by name. They run whatever the
    // object's state and end only when cancelled or when this component is destroyed. A
    // repeating call keeps to its schedule (delay plus whole intervals) and runs at most once a
    // frame.
    void Invoke(std::string name, float delay, std::function<void()> call);
    void InvokeRepeating(std::string name, float delay, float interval, std::function<void()> call);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

  protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // Left as they are, these mark the component the first time they run, and the frames
    // after call them no more: most components (images, texts, colliders) have nothing to do
    // each frame. So an override does not call them.
    virtual void Update() { updateIsEmpty_ = true; }
    virtual void LateUpdate() { lateUpdateIsEmpty_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

  private:
    friend class GameObject;
    friend class Engine;
    friend class Destruction;

    // Runs Awake / OnEnable / OnDisable so the hooks match the object's state.
    void RefreshActivation();
    // Its object is active in the hierarchy and not being torn down.
    bool ObjectActive() const;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool onEnableCalled_ = false;
    bool started_ = false;
    bool inBuild_ = false;
    bool destroying_ = false;
    bool destroyQueued_ = false;
    bool updateIsEmpty_ = false;
    bool lateUpdateIsEmpty_ = false;
};

}  // namespace hg
