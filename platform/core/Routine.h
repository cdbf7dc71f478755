#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include "platform/core/Coroutine.h"

namespace hg {

// A timed routine: a C++20 coroutine started on a component with StartRoutine. It runs at
// once up to its first co_await, then resumes in the frame stage for routines when what it
// waits for has come. It dies with its component's object: it stops when that object is
// deactivated or destroyed, or when it is stopped.
class Routine {
  public:
    enum class WaitKind { NextFrame, GameTime, RealTime, Condition };

    struct promise_type {
        WaitKind waitKind = WaitKind::NextFrame;
        double resumeAt = 0;
        int64_t suspendedFrame = 0;
        std::function<bool()> condition;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // No exception may cross a frame tick: it is logged and the routine ends.
        void unhandled_exception() noexcept;

        void WaitFrames();
        void WaitGameSeconds(double seconds);
        void WaitRealSeconds(double seconds);
        void WaitFor(std::function<bool()> ready);
        bool ReadyToResume() const;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    // The scheduler takes the coroutine over; the Routine is empty afterwards.
    Handle Release() { return std::exchange(handle_, {}); }

  private:
    explicit Routine(Handle handle) : handle_(handle) {}
    void Destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// co_await WaitSeconds{1}: game seconds, which stop while the time scale is 0.
struct WaitSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { h.promise().WaitGameSeconds(seconds); }
    void await_resume() const noexcept {}
};

// co_await WaitRealSeconds{20}: unscaled seconds, which go on at time scale 0.
struct WaitRealSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { h.promise().WaitRealSeconds(seconds); }
    void await_resume() const noexcept {}
};

// co_await NextFrame{}: resumes in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { h.promise().WaitFrames(); }
    void await_resume() const noexcept {}
};

// co_await WaitUntil{[]{ return done; }}: checked once a frame from the next frame on.
struct WaitUntil {
    std::function<bool()> ready;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { h.promise().WaitFor(ready); }
    void await_resume() const noexcept {}
};

// Identifies a started routine for StopRoutine; 0 is none.
using RoutineId = uint64_t;

}  // namespace hg
