/*
 * Drives coroutines and timed calls in two passes, RunRoutines and RunInvokes, over lists that may
 * grow while a routine or call is executing. Both passes therefore walk by index up to a count
 * taken at the start. Ended routines are emptied and ended calls marked cancelled; the pass that
 * owns the list erases them once its loop is over.
 */
#include "platform/core/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "platform/core/TimeEpsilon.h"

namespace hg {

RoutineId Scheduler::StartRoutine(ObjectId owner, Routine::Handle handle) {
    if (!handle) return 0;
    const RoutineId id = nextRoutineId_++;
    routines_.push_back({id, owner, handle});
    ResumeRoutine(routines_.size() - 1);
    return id;
}

// Handle and id are copied because resume() can reallocate the list and leave a reference to the
// entry dangling. Ids keep counting up even across Clear, so the search cannot hit a routine
// started later.
void Scheduler::ResumeRoutine(size_t index) {
    Routine::Handle handle = routines_[index].handle;
    const RoutineId id = routines_[index].id;
    routines_[index].running = true;
    handle.resume();
    // The routine may have started others, which can move the list; find it again.
    auto it = std::find_if(routines_.begin(), routines_.end(),
                           [id](const RoutineEntry& e) { return e.id == id; });
    if (it == routines_.end()) {
        handle.destroy();  // the engine was reset from inside it
        return;
    }
    it->running = false;
    if (it->stopRequested || handle.done()) EndRoutine(*it);
}

void Scheduler::EndRoutine(RoutineEntry& entry) {
    if (!entry.handle) return;
    if (entry.running) {
        // Its frame is executing: destroy it once it has suspended or returned.
        entry.stopRequested = true;
        return;
    }
    entry.handle.destroy();
    // The emptied entry stays in the list until RunRoutines erases it, so loops and indexes in use
    // keep their places.
    entry.handle = {};
}

void Scheduler::StopRoutine(RoutineId id) {
    for (auto& entry : routines_) {
        if (entry.id == id) EndRoutine(entry);
    }
}

void Scheduler::StopRoutinesOf(ObjectId owner) {
    for (auto& entry : routines_) {
        if (entry.owner == owner) EndRoutine(entry);
    }
}

size_t Scheduler::RunningRoutineCount() const {
    return static_cast<size_t>(
        std::count_if(routines_.begin(), routines_.end(),
                      [](const RoutineEntry& e) { return e.handle && !e.stopRequested; }));
}

void Scheduler::RunRoutines() {
    // Routines started during this pass have already run to their first wait, so they are first
    // checked in the next pass. The second bound covers a Clear made from inside a routine.
    const size_t count = routines_.size();
    for (size_t i = 0; i < count && i < routines_.size(); ++i) {
        RoutineEntry& entry = routines_[i];
        if (!entry.handle) continue;
        if (!Object::Find(entry.owner)) {
            EndRoutine(entry);
            continue;
        }
        if (entry.handle.promise().ReadyToResume()) ResumeRoutine(i);
    }
    std::erase_if(routines_, [](const RoutineEntry& e) { return !e.handle; });
}

void Scheduler::AddInvoke(ObjectId owner, std::string name, double firstAt, double interval,
                          std::function<void()> call) {
    invokes_.push_back({owner, std::move(name), firstAt, 0, interval, std::move(call), false});
}

void Scheduler::CancelInvokes(ObjectId owner, std::string_view name, bool allNames) {
    for (auto& entry : invokes_) {
        if (entry.owner == owner && (allNames || entry.name == name)) entry.cancelled = true;
    }
}

bool Scheduler::IsInvoking(ObjectId owner, std::string_view name) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const InvokeEntry& e) {
        return !e.cancelled && e.owner == owner && e.name == name;
    });
}

// With firstAt 1, interval 0.5 and now 2.2, floor(1.2 / 0.5) + 1 gives 3, so the next call is due
// at 2.5. The epsilon matches the one in RunInvokes: without it, a call made a hair early would
// still be due in the next frame.
void Scheduler::InvokeEntry::SkipPast(double now) {
    // Interval 0 leaves the due time at firstAt, so once reached the call is due in every later
    // pass.
    if (interval <= 0) return;
    intervalsPassed =
        static_cast<int64_t>(std::floor((now - firstAt + kTimeEpsilon) / interval)) + 1;
}

void Scheduler::RunInvokes(double now) {
    const size_t count = invokes_.size();
    for (size_t i = 0; i < count; ++i) {
        if (invokes_[i].cancelled) continue;
        if (!Object::Find(invokes_[i].owner)) {
            invokes_[i].cancelled = true;
            continue;
        }
        InvokeEntry& entry = invokes_[i];
        if (now + kTimeEpsilon < entry.DueAt()) continue;
        // Copy the call: it may add invokes, which can move the list.
        auto call = entry.call;
        // The schedule moves on before the call is made, so inside a one-time call IsInvoking no
        // longer counts its entry.
        if (entry.interval < 0) {
            entry.cancelled = true;
        } else {
            entry.SkipPast(now);
        }
        if (call) call();
    }
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
}

void Scheduler::Clear() {
    for (auto& entry : routines_) {
        // A running frame cannot be destroyed here; ResumeRoutine does it when control returns and
        // the id is not found.
        if (entry.handle && !entry.running) entry.handle.destroy();
    }
    routines_.clear();
    invokes_.clear();
}

}  // namespace hg
