#pragma once

namespace hg {

// Registers every board component (name and designer-set fields) with the component registry
// and the four catalogue asset types with Resources, so scenes, templates and catalogues can
// be read. Safe to call more than once.
void RegisterBoardTypes();

}  // namespace hg
