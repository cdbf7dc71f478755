/*
 * Deactivates its own object in LateUpdate, after the frame's Update calls.
 */
#include "ui/ForceQuit.h"

#include "platform/core/GameObject.h"

namespace hg {

void ForceQuit::LateUpdate() {
    gameObject().SetActive(false);
}

}  // namespace hg
