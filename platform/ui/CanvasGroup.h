#pragma once

#include "platform/core/Component.h"

namespace hg {

// Shows, hides and locks a whole widget subtree at once: alpha multiplies the opacity of
// every widget under it, interactable switches their buttons, and blocksRaycasts decides
// whether pointer input stops at them or passes through. Hidden screens are groups with
// alpha 0 that neither interact nor block, so their components keep running.
class CanvasGroup final : public Component {
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    // While it blocks input, a modal group covers the whole canvas, not only its widgets: a
    // press anywhere outside them still lands on it, so nothing drawn before it (the screen
    // under a dialog, the board) takes the press, even while the group is still growing in.
    bool modal = false;
};

}  // namespace hg
