/*
 * Holds two copies of the physics settings, the loaded and the current ones, and keeps the
 * collision matrix symmetric by writing each pair in both rows.
 */
#include "platform/physics/PhysicsConfig.h"

namespace hg::physics {

PhysicsConfig PhysicsConfig::Defaults() {
    PhysicsConfig config;
    // The engine's own layers; the game's layers come from its settings file.
    config.layerNames[0] = "Default";
    config.layerNames[1] = "TransparentFX";
    config.layerNames[2] = "Ignore Raycast";
    config.layerNames[4] = "Water";
    config.layerNames[5] = "UI";
    config.collides.fill(~0u);
    return config;
}

bool PhysicsConfig::Collide(int a, int b) const {
    if (!IsValidLayer(a) || !IsValidLayer(b)) return false;
    return (collides[static_cast<size_t>(a)] & LayerBit(b)) != 0;
}

void PhysicsConfig::SetCollide(int a, int b, bool collide) {
    if (!IsValidLayer(a) || !IsValidLayer(b)) return;
    auto set = [&](int row, int column) {
        uint32_t& bits = collides[static_cast<size_t>(row)];
        // Clearing layers 5 and 12 clears bit 12 of row 5, then bit 5 of row 12.
        bits = collide ? bits | LayerBit(column) : bits & ~LayerBit(column);
    };
    set(a, b);
    set(b, a);
}

PhysicsConfig& LoadedConfig() {
    static PhysicsConfig config = PhysicsConfig::Defaults();
    return config;
}

PhysicsConfig& CurrentConfig() {
    // Copies the loaded settings on the first call; later changes to either do not reach the
    // other.
    static PhysicsConfig config = LoadedConfig();
    return config;
}

}  // namespace hg::physics
