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
};

}  // namespace hg
