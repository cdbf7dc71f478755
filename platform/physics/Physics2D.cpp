/*
 * Passes queries on to PhysicsWorld and reads or changes the settings in CurrentConfig. Queries
 * consult the trigger setting as they run, but Box2D holds its own gravity and its existing
 * contacts, so changes to gravity or the collision matrix are written to the settings first and
 * then pushed to the world.
 */
#include "platform/physics/Physics2D.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsConfig.h"
#include "platform/physics/PhysicsWorld.h"

namespace hg {

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    return physics::PhysicsWorld::Get().Raycast(origin, direction, distance, layerMask);
}

BoxCollider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
    return physics::PhysicsWorld::Get().OverlapPoint(point, layerMask);
}

int Physics2D::OverlapCollider(const BoxCollider2D& collider, int layerMask,
                               std::vector<BoxCollider2D*>& results) {
    return physics::PhysicsWorld::Get().OverlapCollider(collider, layerMask, results);
}

Vector2 Physics2D::gravity() {
    return physics::CurrentConfig().gravity;
}

void Physics2D::SetGravity(Vector2 gravity) {
    // Refused before anything is stored, so the old gravity stays in force.
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y)) {
        Log::Error("Physics2D: gravity must be finite");
        return;
    }
    physics::CurrentConfig().gravity = gravity;
    physics::PhysicsWorld::Get().ApplyGravity();
}

bool Physics2D::queriesHitTriggers() {
    return physics::CurrentConfig().queriesHitTriggers;
}

void Physics2D::SetQueriesHitTriggers(bool hit) {
    physics::CurrentConfig().queriesHitTriggers = hit;
}

void Physics2D::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (!physics::IsValidLayer(layer1) || !physics::IsValidLayer(layer2)) {
        Log::Error("Physics2D.IgnoreLayerCollision: layers are numbered 0 to 31");
        return;
    }
    physics::CurrentConfig().SetCollide(layer1, layer2, !ignore);
    // Box2D filters a pair when it first forms, so existing pairs need a refilter to follow the
    // changed matrix.
    physics::PhysicsWorld::Get().RefilterAll();
}

bool Physics2D::GetIgnoreLayerCollision(int layer1, int layer2) {
    // An invalid layer reads as not ignored, although Collide would return false for it.
    if (!physics::IsValidLayer(layer1) || !physics::IsValidLayer(layer2)) return false;
    return !physics::CurrentConfig().Collide(layer1, layer2);
}

void Physics2D::SyncTransforms() {
    physics::PhysicsWorld::Get().Sync();
}

}  // namespace hg
