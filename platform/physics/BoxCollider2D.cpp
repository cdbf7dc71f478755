/*
 * Keeps a box collider registered with the physics world while it is enabled, and works out its
 * world corners from the transform on request.
 */
#include "platform/physics/BoxCollider2D.h"

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"

namespace hg {

BoxCollider2D::~BoxCollider2D() {
    physics::PhysicsWorld::Get().Unregister(*this);
}

void BoxCollider2D::OnEnable() {
    physics::PhysicsWorld::Get().Register(*this);
}

void BoxCollider2D::OnDisable() {
    physics::PhysicsWorld::Get().Unregister(*this);
}

Rigidbody2D* BoxCollider2D::attachedRigidbody() const {
    return physics::PhysicsWorld::Get().AttachedRigidbody(*this);
}

std::array<Vector2, 4> BoxCollider2D::WorldCorners() const {
    // A negative size gives the same box: a size.x of -2 gives a half width of 1, so the corner
    // order stays the same.
    const Vector2 half{std::abs(size.x) * 0.5f, std::abs(size.y) * 0.5f};
    const Transform& t = transform();
    auto corner = [&](float sx, float sy) {
        return t.TransformPoint({offset.x + sx * half.x, offset.y + sy * half.y, 0}).xy();
    };
    return {corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)};
}

}  // namespace hg
