/*
 * Records what a suspended routine waits for and decides when it may go on. The Wait methods store
 * the kind of wait, the current frame and a deadline or condition; ReadyToResume later checks them
 * against the clocks.
 */
#include "platform/core/Routine.h"

#include <exception>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TimeEpsilon.h"

namespace hg {

void Routine::promise_type::unhandled_exception() noexcept {
    try {
        // Rethrowing the current exception lets the handlers below tell its type.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine stopped by an exception: ") + e.what());
    } catch (...) {
        Log::Error("Routine stopped by an unknown exception");
    }
}

void Routine::promise_type::WaitFrames() {
    waitKind = WaitKind::NextFrame;
    suspendedFrame = Time::frameCount();
}

void Routine::promise_type::WaitGameSeconds(double seconds) {
    waitKind = WaitKind::GameTime;
    suspendedFrame = Time::frameCount();
    resumeAt = Time::time() + seconds;
}

void Routine::promise_type::WaitRealSeconds(double seconds) {
    waitKind = WaitKind::RealTime;
    suspendedFrame = Time::frameCount();
    resumeAt = Time::unscaledTime() + seconds;
}

void Routine::promise_type::WaitFor(std::function<bool()> ready) {
    waitKind = WaitKind::Condition;
    suspendedFrame = Time::frameCount();
    condition = std::move(ready);
}

bool Routine::promise_type::ReadyToResume() const {
    // No wait ends in the frame it began, so even a wait of 0 seconds lasts until the next frame.
    if (Time::frameCount() <= suspendedFrame) return false;
    switch (waitKind) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::GameTime:
            // With a wait of 1.5 begun at 10, resumeAt is 11.5; the epsilon absorbs rounding in
            // the summed time.
            return Time::time() + kTimeEpsilon >= resumeAt;
        case WaitKind::RealTime:
            return Time::unscaledTime() + kTimeEpsilon >= resumeAt;
        case WaitKind::Condition:
            // An empty condition counts as met, since calling an empty std::function would throw.
            return !condition || condition();
    }
    return true;
}

}  // namespace hg
