#pragma once

namespace hg {

class ComponentRegistry;

// The asset types and component types that platform/ itself defines. The registries call these
// once, on first use, so a game or test never has to remember them.
void RegisterPlatformAssetTypes();
void RegisterPlatformComponents(ComponentRegistry& registry);

}  // namespace hg
