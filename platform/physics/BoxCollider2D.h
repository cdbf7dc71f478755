#pragma once

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace hg {

class Rigidbody2D;

namespace physics {
struct ColliderLink;
class PhysicsWorld;
}  // namespace physics

// A box in the object's local space: `size` wide and high, centred on `offset`. It turns and
// scales with its object. It belongs to the Rigidbody2D on its own object, or else on the
// nearest ancestor that has one; a box with no body above it is static and follows its
// transform. Its tag and layer are its object's. A trigger collides with nothing but queries
// still find it (see Physics2D::SetQueriesHitTriggers). An object may carry several.
class BoxCollider2D final : public Component {
  public:
    Vector2 size{1, 1};
    Vector2 offset{};
    bool isTrigger = false;

    ~BoxCollider2D() override;

    // The body this box moves with; none when it stands on its own.
    Rigidbody2D* attachedRigidbody() const;

    // The box's corners in world space as its transform is now, counter-clockwise.
    std::array<Vector2, 4> WorldCorners() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class physics::PhysicsWorld;
    physics::ColliderLink* link_ = nullptr;
};

}  // namespace hg
