#pragma once

namespace hg {

// Registers every game component type (name and designer-set fields) with the component
// registry, so scenes and templates can create them. The platform's own types register
// themselves. Called once at start-up, before the first scene loads.
void RegisterAllComponents();

// Registers the `call` operations and the state keys that scenario scripts use
// (ScenarioOperations::Register, ScenarioState::RegisterProvider) for the game's managers and
// screens. Called once at start-up, after RegisterAllComponents.
void RegisterScenarioSupport();

}  // namespace hg
