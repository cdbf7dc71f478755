#include "platform/backend/headless/HeadlessBackend.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/TimeEpsilon.h"
#include "platform/render/Screen.h"

namespace hg {
namespace {
// Far past any real date, and small enough that a start plus an elapsed time, each at most
// this, stays inside int64_t: the clock saturates here rather than overflowing.
constexpr double kLatestSeconds = 4e18;
constexpr auto kLatestWhole = static_cast<int64_t>(kLatestSeconds);
}  // namespace

HeadlessBackend::HeadlessBackend() {
    Screen::SetSize(kScreenWidth, kScreenHeight);
}

void HeadlessBackend::StartManualClock(int64_t start) {
    manualClock_ = true;
    clockStart_ = std::clamp(start, -kLatestWhole, kLatestWhole);
    clockFrames_ = 0;
    clockShift_ = 0;
    SyncClock();
}

void HeadlessBackend::AdvanceClock(double seconds) {
    if (!manualClock_ || !(seconds > 0)) return;
    clockShift_ = std::min(clockShift_ + seconds, kLatestSeconds);
    SyncClock();
}

void HeadlessBackend::SyncClock() const {
    if (!manualClock_) return;
    const double elapsed = std::min(
        static_cast<double>(clockFrames_) / kFramesPerSecond + clockShift_, kLatestSeconds);
    const double whole = std::floor(elapsed + kTimeEpsilon);
    Clock::UseManual(clockStart_ + static_cast<int64_t>(whole));
    if (elapsed > whole) Clock::Advance(elapsed - whole);
}

void HeadlessBackend::Frame() {
    // The clock moves first, so the frame sees the time it stands for.
    if (manualClock_) {
        ++clockFrames_;
        SyncClock();
    }
    ++framesRun_;
    Engine::Get().Frame(kFrameSeconds);
}

void HeadlessBackend::Frames(int64_t count) {
    for (int64_t i = 0; i < count; ++i) Frame();
}

int64_t HeadlessBackend::FramesFor(double seconds) {
    if (!(seconds > 0)) return 0;
    // Seconds given in decimal (0.4, 7) are a whole number of frames once multiplied out; the
    // epsilon keeps float noise from adding a frame.
    const double frames = std::ceil(seconds * kFramesPerSecond - kTimeEpsilon);
    return frames < kLatestSeconds ? static_cast<int64_t>(frames)
                                   : static_cast<int64_t>(kLatestSeconds);
}

}  // namespace hg
