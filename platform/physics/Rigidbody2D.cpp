/*
 * Connects a rigidbody component to its Box2D body through the physics world, which it joins on
 * enable and leaves on disable or destruction. While link_ is null, setters return without effect
 * and getters fall back to zero or to the transform. Accessors that touch the body sync it first,
 * so they act on current settings and pose.
 */
#include "platform/physics/Rigidbody2D.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"

namespace hg {

Rigidbody2D::~Rigidbody2D() {
    // Also reached by a component that was never enabled or is already disabled, so Unregister
    // must tolerate one with no registration.
    physics::PhysicsWorld::Get().Unregister(*this);
}

void Rigidbody2D::OnEnable() {
    physics::PhysicsWorld::Get().Register(*this);
}

void Rigidbody2D::OnDisable() {
    physics::PhysicsWorld::Get().Unregister(*this);
}

Vector2 Rigidbody2D::velocity() const {
    if (!link_) return {};
    physics::PhysicsWorld::Get().SyncBody(*link_);
    const b2Vec2 v = link_->body->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vector2 velocity) {
    if (!link_) return;
    if (!std::isfinite(velocity.x) || !std::isfinite(velocity.y)) {
        Log::Error("Rigidbody2D on " + gameObject().name() + ": velocity must be finite");
        return;
    }
    // Settings first: a body made dynamic a moment ago must take the velocity.
    physics::PhysicsWorld::Get().SyncBody(*link_);
    link_->body->SetLinearVelocity({velocity.x, velocity.y});
}

float Rigidbody2D::angularVelocity() const {
    if (!link_) return 0;
    physics::PhysicsWorld::Get().SyncBody(*link_);
    // Box2D works in radians: a body turning at pi radians per second reads as 180 here.
    return link_->body->GetAngularVelocity() * math::kRad2Deg;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!link_) return;
    if (!std::isfinite(degreesPerSecond)) {
        Log::Error("Rigidbody2D on " + gameObject().name() + ": angular velocity must be finite");
        return;
    }
    physics::PhysicsWorld::Get().SyncBody(*link_);
    link_->body->SetAngularVelocity(degreesPerSecond * math::kDeg2Rad);
}

void Rigidbody2D::MovePosition(Vector2 position) {
    if (!link_) return;
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) {
        Log::Error("Rigidbody2D on " + gameObject().name() +
                   ": MovePosition needs a finite target");
        return;
    }
    // Only records the target, replacing an earlier one still pending; the fixed steps do the
    // moving, so position() does not jump to it at once.
    link_->moveTarget = position;
}

Vector2 Rigidbody2D::position() const {
    if (!link_) return transform().position().xy();
    physics::PhysicsWorld::Get().SyncBody(*link_);
    const b2Vec2 p = link_->body->GetPosition();
    return {p.x, p.y};
}

}  // namespace hg
