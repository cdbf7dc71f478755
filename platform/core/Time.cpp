/*
 * Advances the shared scaled and unscaled clocks by one frame per BeginFrame call.
 */
#include "platform/core/Time.h"

namespace hg {

void Time::BeginFrame(double unscaledDelta) {
    // A negative scale counts as 0: it stops game time but cannot turn it back.
    const float scale = timeScale < 0 ? 0 : timeScale;
    unscaledDeltaTime_ = static_cast<float>(unscaledDelta);
    deltaTime_ = static_cast<float>(unscaledDelta * scale);
    unscaledTime_ += unscaledDelta;
    time_ += unscaledDelta * scale;
    ++frameCount_;
}

void Time::Reset() {
    timeScale = 1.0f;
    deltaTime_ = unscaledDeltaTime_ = 0;
    time_ = unscaledTime_ = 0;
    frameCount_ = 0;
}

}  // namespace hg
