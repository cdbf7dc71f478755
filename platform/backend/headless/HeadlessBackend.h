#pragma once

#include <cstdint>

#include "platform/backend/headless/HeadlessRecorder.h"

namespace hg {

// The backend with no window: every frame is exactly 1/60 s of unscaled time, the screen is
// the 1080 x 1920 reference portrait, input arrives through Input's queue, and sound,
// haptics and host calls go to a recorder. Runs repeat: the same inputs give the same frames.
//
// The UTC clock: after StartManualClock(start) it reads start plus the frames run since
// (each 1/60 s) plus what AdvanceClock added. The total is recomputed from the frame count
// rather than summed frame by frame, because sixty additions of 1/60 land just below 1 and
// a whole second would then show up one frame late.
class HeadlessBackend final {
  public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;
    static constexpr int kFramesPerSecond = 60;
    static constexpr int kScreenWidth = 1080;
    static constexpr int kScreenHeight = 1920;

    HeadlessBackend();
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    void StartManualClock(int64_t start);
    // Moves the manual clock on without running a frame; negative amounts are ignored (the
    // clock never runs backwards). Does nothing while the clock is real.
    void AdvanceClock(double seconds);

    // Runs one engine frame of kFrameSeconds.
    void Frame();
    void Frames(int64_t count);
    int64_t FramesRun() const { return framesRun_; }

    // The number of frames after which at least `seconds` of unscaled time has passed.
    static int64_t FramesFor(double seconds);

    HeadlessRecorder& recorder() { return recorder_; }

  private:
    void SyncClock() const;

    HeadlessRecorder recorder_;
    bool manualClock_ = false;
    int64_t clockStart_ = 0;
    int64_t clockFrames_ = 0;
    double clockShift_ = 0;
    int64_t framesRun_ = 0;
};

}  // namespace hg
