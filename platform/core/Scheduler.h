#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace hg {

// The routines and the delayed and repeating calls of every component, each owned by the
// component that started it (by id, so a destroyed owner is noticed, never dereferenced).
class Scheduler final {
  public:
    // Runs the routine up to its first wait and keeps it; 0 when it ended at once or is empty.
    RoutineId StartRoutine(ObjectId owner, Routine::Handle handle);
    void StopRoutine(RoutineId id);
    void StopRoutinesOf(ObjectId owner);
    size_t RunningRoutineCount() const;

    // `interval` negative: call once; 0: every frame.
    void AddInvoke(ObjectId owner, std::string name, double firstAt, double interval,
                   std::function<void()> call);
    void CancelInvokes(ObjectId owner, std::string_view name, bool allNames);
    bool IsInvoking(ObjectId owner, std::string_view name) const;

    // The frame's stage: resumes the routines whose wait is over, then makes the calls due.
    void RunRoutines();
    void RunInvokes(double now);

    // Drops everything without running it.
    void Clear();

  private:
    struct RoutineEntry {
        RoutineId id = 0;
        ObjectId owner;
        Routine::Handle handle;
        bool running = false;        // its coroutine frame is executing now
        bool stopRequested = false;  // stopped while running: ends when it next suspends
    };

    struct InvokeEntry {
        ObjectId owner;
        std::string name;
        double firstAt = 0;
        int64_t intervalsPassed = 0;
        double interval = -1;  // negative: call once; 0: every frame
        std::function<void()> call;
        bool cancelled = false;

        // Counted from the first call, so a long frame never shifts the schedule.
        double DueAt() const { return firstAt + static_cast<double>(intervalsPassed) * interval; }
        // Moves on to the first scheduled time after `now`: calls a long frame missed are
        // dropped.
        void SkipPast(double now);
    };

    void ResumeRoutine(size_t index);
    void EndRoutine(RoutineEntry& entry);

    std::vector<RoutineEntry> routines_;
    std::vector<InvokeEntry> invokes_;
    RoutineId nextRoutineId_ = 1;
};

}  // namespace hg
