#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/core/Math.h"

namespace hg::physics {

inline constexpr int kLayerCount = 32;

// The physics settings in force: layer names, which layers collide, gravity, whether queries
// see triggers. Internal to the physics module; game code goes through LayerMask, Physics2D
// and LoadPhysicsSettings.
struct PhysicsConfig {
    std::array<std::string, kLayerCount> layerNames{};
    // Bit j of collides[i] is set when layer i collides with layer j (kept symmetric).
    std::array<uint32_t, kLayerCount> collides{};
    Vector2 gravity{0, -9.81f};
    bool queriesHitTriggers = true;

    // The engine's built-in layer names, every layer colliding with every other.
    static PhysicsConfig Defaults();

    bool Collide(int a, int b) const;
    void SetCollide(int a, int b, bool collide);
};

// The settings in force now.
PhysicsConfig& CurrentConfig();
// The settings as last loaded; an engine reset returns the current ones to these, so a test
// that changes gravity or the collision matrix does not leak into the next.
PhysicsConfig& LoadedConfig();

inline bool IsValidLayer(int layer) {
    return layer >= 0 && layer < kLayerCount;
}
inline uint32_t LayerBit(int layer) {
    return IsValidLayer(layer) ? 1u << static_cast<unsigned>(layer) : 0u;
}
inline bool MaskContains(int mask, int layer) {
    return (static_cast<uint32_t>(mask) & LayerBit(layer)) != 0;
}

}  // namespace hg::physics
