/*
 * Translates between layer names and numbers by searching the settings in force, so results can
 * change when other settings are loaded.
 */
#include "platform/physics/LayerMask.h"

#include "platform/core/Log.h"
#include "platform/physics/PhysicsConfig.h"

namespace hg {

int LayerMask::MaskOfNames(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        if (layer < 0) {
            Log::Error("LayerMask: no layer is named \"" + std::string(name) + "\"");
            continue;
        }
        mask |= physics::LayerBit(layer);
    }
    // Layer 31 sets the sign bit, so a valid mask can be negative.
    return static_cast<int>(mask);
}

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold an empty string, so an empty name would otherwise match the first of
    // them.
    if (name.empty()) return -1;
    const auto& names = physics::CurrentConfig().layerNames;
    for (int layer = 0; layer < kLayerCount; ++layer) {
        if (names[static_cast<size_t>(layer)] == name) return layer;
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (!physics::IsValidLayer(layer)) return {};
    return physics::CurrentConfig().layerNames[static_cast<size_t>(layer)];
}

}  // namespace hg
