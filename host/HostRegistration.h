#pragma once

namespace hg {

// Registers the host bridge and the compliance screens for scene files, hands the text table
// its channel source, and adds the launch hook that forces the health-advice scene.
void RegisterHostTypes();

}  // namespace hg
