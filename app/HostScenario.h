#pragma once

namespace hg {

// What a scenario script can see of the host side (the text table's language, each host
// button by its kind) and the operations that stand in for the host: answering the bridge's
// calls as an Android host would, and sending it messages such as a video's reward.
void RegisterHostScenarioSupport();

}  // namespace hg
