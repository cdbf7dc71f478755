#include "app/Registration.h"

#include "board/BoardRegistration.h"
#include "game/GameRegistration.h"

namespace hg {

// Each game layer adds its types here as it is built; the platform's register themselves.
void RegisterAllComponents() {
    RegisterBoardTypes();
    RegisterGameTypes();
}

// Each manager or screen that a scenario sets up or checks adds its operations and state keys
// here as it is built.
void RegisterScenarioSupport() {}

}  // namespace hg
