#pragma once

namespace hg {

// Registers the splash screen and the small screen behaviours (loading cover, pause, one-frame
// objects, the space debug key) for scene files.
void RegisterSplashTypes();

}  // namespace hg
