/*
 * Writes the settings straight into the given body and keeps no state, so either call may be
 * repeated.
 */
#include "board/BlockBody.h"

#include "platform/physics/Rigidbody2D.h"

namespace hg {

void MakeResting(Rigidbody2D& body) {
    // MakeDragged clears no velocity, so speed left here could return with the next drag.
    body.SetVelocity({0, 0});
    body.SetAngularVelocity(0);
    body.bodyType = RigidbodyType2D::Static;
    body.gravityScale = 0;
    body.freezeRotation = true;
}

void MakeDragged(Rigidbody2D& body) {
    body.bodyType = RigidbodyType2D::Dynamic;
    body.gravityScale = 0;
    body.linearDrag = 0;
    body.angularDrag = 0;
    body.freezeRotation = true;
    body.interpolation = RigidbodyInterpolation2D::Interpolate;
    body.collisionDetectionMode = CollisionDetectionMode2D::Continuous;
    body.sleepMode = RigidbodySleepMode2D::NeverSleep;
}

}  // namespace hg
