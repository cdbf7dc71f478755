#pragma once

#include "platform/input/Input.h"

namespace hg {

// The keys that act only for developers and testers (L gives infinite hearts, Delete and
// space erase the saves). Off unless the launch switches them on (`--debug-keys`, and always
// in scenario runs), so a stray key press never costs a player their progress.
class DebugKeys final {
  public:
    static bool enabled() { return enabled_; }
    static void SetEnabled(bool enabled) { enabled_ = enabled; }

    // The key went down in this frame and debug keys are on.
    static bool GetKeyDown(Key key) { return enabled_ && Input::GetKeyDown(key); }

  private:
    static inline bool enabled_ = false;
};

}  // namespace hg
