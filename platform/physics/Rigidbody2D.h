#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace hg {

namespace physics {
struct BodyLink;
class PhysicsWorld;
}  // namespace physics

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class RigidbodyInterpolation2D { None, Interpolate };
enum class CollisionDetectionMode2D { Discrete, Continuous };
enum class RigidbodySleepMode2D { NeverSleep, StartAwake };

// A 2D physics body. The colliders on its object and on descendants without a body of their
// own move with it. The settings are plain fields that may change at any time (the game flips
// blocks between static and dynamic on every drag): a change takes effect before the next
// physics step or query. The body exists while the component is enabled on an active object.
class Rigidbody2D final : public Component {
  public:
    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    float gravityScale = 1;
    float linearDrag = 0;
    float angularDrag = 0.05f;
    bool freezeRotation = false;
    // Kept for the renderer; the simulation itself always runs on whole fixed steps.
    RigidbodyInterpolation2D interpolation = RigidbodyInterpolation2D::None;
    // Continuous also sweeps this body against other moving bodies, not only static ones.
    CollisionDetectionMode2D collisionDetectionMode = CollisionDetectionMode2D::Discrete;
    RigidbodySleepMode2D sleepMode = RigidbodySleepMode2D::StartAwake;

    ~Rigidbody2D() override;

    // Linear velocity in units per second; a static body reads (0, 0) and ignores a new one.
    Vector2 velocity() const;
    void SetVelocity(Vector2 velocity);
    // Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    // Moves the body to `position` over the physics steps of the next frame that runs any,
    // each step covering an even share of the way that is left, as a motion that collisions
    // resolve: a dynamic body whose target lies behind a wall stops at the wall. The velocity
    // that was set before is back in force after that frame's steps. The last call before a
    // step wins; static bodies do not move this way (move their transform instead).
    void MovePosition(Vector2 position);

    // Where the body is now (its transform's position while it has no body).
    Vector2 position() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class physics::PhysicsWorld;
    physics::BodyLink* link_ = nullptr;
};

}  // namespace hg
