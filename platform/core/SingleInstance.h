#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Object.h"

namespace hg {

// The long-lived managers each keep one instance for the whole run. A component calls this
// when it is created: it becomes the instance held in `slot` and survives scene loads, or,
// when a live instance exists already (the scene was loaded again), its object is destroyed.
// Returns whether `self` is the instance.
template <class T>
bool ClaimSingleInstance(Ref<T>& slot, T* self) {
    if (slot && slot.Get() != self) {
        Destroy(&self->gameObject());
        return false;
    }
    slot = self;
    KeepAcrossScenes(&self->gameObject());
    return true;
}

// Called when a manager is destroyed, so the slot never names a dead instance.
template <class T>
void ReleaseSingleInstance(Ref<T>& slot, const T* self) {
    if (slot.Get() == self) slot.Reset();
}

}  // namespace hg
