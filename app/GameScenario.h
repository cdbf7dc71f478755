#pragma once

namespace hg {

// What a scenario script can see of the game (state, level, coins, timer, board, props,
// screens) and the operations it can call to set up a case.
void RegisterGameScenarioSupport();

}  // namespace hg
