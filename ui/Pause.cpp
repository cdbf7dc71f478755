/*
 * Drives the global time scale from the component's enable and disable callbacks.
 */
#include "ui/Pause.h"

#include "platform/core/Time.h"

namespace hg {

void Pause::OnEnable() {
    Time::timeScale = 0;
}

void Pause::OnDisable() {
    Time::timeScale = 1;
}

}  // namespace hg
