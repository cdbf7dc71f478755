#pragma once

#include <functional>
#include <optional>
#include <string_view>

namespace hg {

// Physics layers run from 0 to 31.
inline constexpr int kLayerCount = 32;

// Object trees may name a layer ("layer": "Default") as well as number it. The names belong to
// the physics settings, which hand them in through this hook; without one only "Default" (0)
// is known. Passing an empty function restores that.
using LayerNameResolver = std::function<std::optional<int>(std::string_view name)>;
void SetLayerNameResolver(LayerNameResolver resolver);
std::optional<int> ResolveLayerName(std::string_view name);

}  // namespace hg
