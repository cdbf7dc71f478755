#pragma once

namespace hg {

// Registers every component of the game flow with the component registry.
void RegisterGameTypes();

}  // namespace hg
