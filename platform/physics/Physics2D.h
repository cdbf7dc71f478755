#pragma once

#include <limits>
#include <vector>

#include "platform/core/Math.h"

namespace hg {

class BoxCollider2D;

// The result of a ray cast; reads as false when nothing was hit.
struct RaycastHit2D {
    BoxCollider2D* collider = nullptr;
    Vector2 point{};
    Vector2 normal{};
    float distance = 0;

    explicit operator bool() const { return collider != nullptr; }
};

// Queries of the 2D physics world and its global settings. Every query first brings the world
// in line with the transforms as they are at that moment, so a block moved by a tween this
// frame is found where its transform is.
class Physics2D final {
  public:
    static constexpr int AllLayers = ~0;
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    // Every layer except "Ignore Raycast".
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    // The fixed step the simulation runs on, in game seconds.
    static constexpr float fixedDeltaTime = 1.0f / 60.0f;

    // The nearest collider on the ray within `distance`. A ray that starts inside a collider
    // hits it at distance 0 (normal against the ray); a zero direction makes this a point
    // query at `origin`. Colliders the ray only grazes along an edge are not hit.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction,
                                float distance = std::numeric_limits<float>::infinity(),
                                int layerMask = DefaultRaycastLayers);

    // A collider whose box contains the point (edges included), or nullptr. Where several do,
    // the one created first.
    static BoxCollider2D* OverlapPoint(Vector2 point, int layerMask = DefaultRaycastLayers);

    // Fills `results` with every other collider on the mask's layers whose box overlaps this
    // one's (boxes that only touch do not count), in creation order, and returns their
    // number. A collider that is not in the world (disabled, or on an inactive object) finds
    // nothing.
    static int OverlapCollider(const BoxCollider2D& collider, int layerMask,
                               std::vector<BoxCollider2D*>& results);

    static Vector2 gravity();
    static void SetGravity(Vector2 gravity);

    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    // Which layers collide; every layer collides with every other unless the settings say not.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    // Brings the bodies in line with their transforms now (queries and steps do it anyway).
    static void SyncTransforms();
};

}  // namespace hg
