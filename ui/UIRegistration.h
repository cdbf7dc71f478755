#pragma once

namespace hg {

// Registers every screen component with the component registry.
void RegisterUITypes();

}  // namespace hg
