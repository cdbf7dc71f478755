#pragma once

// Internal to the physics module: components and queries reach Box2D only through this.
#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/ContactRules.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/ShapeGeometry.h"

namespace hg {
class BoxCollider2D;
class GameObject;
class Rigidbody2D;
class Transform;
}  // namespace hg

namespace hg::physics {

// A transform's place in the plane: world position and rotation in degrees.
struct Pose {
    Vector2 position{};
    float degrees = 0;
    constexpr bool operator==(const Pose&) const = default;
};

// The Box2D body of one enabled Rigidbody2D.
struct BodyLink {
    Rigidbody2D* component = nullptr;
    b2Body* body = nullptr;
    uint64_t order = 0;
    size_t slot = 0;  // where it stands in the world's list, for removal in constant time
    // The transform pose the body last agreed with. A transform that no longer reads this was
    // moved by game code, and the body follows it.
    Pose lastSeen;
    uint64_t lastSeenStamp = 0;  // the transform's stamp when lastSeen was read
    // The body's pose after the last sync or step; a dynamic body writes back only what moved.
    b2Vec2 lastPosition{};
    float lastAngle = 0;
    std::optional<Vector2> moveTarget;
    bool reportedBadPose = false;
};

// What a collider's fixture was built from; a change to any of it rebuilds the fixture.
struct FixtureShape {
    b2Body* body = nullptr;
    Polygon local;  // the nominal box in the body's frame
    bool bevelled = false;
    bool sensor = false;
    int layer = 0;

    bool Matches(const FixtureShape& other, float tolerance) const;
};

// What a collider's world box and fixture are derived from; while none of it changed, a sync
// leaves the collider alone.
struct ColliderInputs {
    uint64_t transformStamp = 0;
    uint64_t bodiesVersion = 0;
    Vector2 size{};
    Vector2 offset{};
    bool isTrigger = false;
    int layer = 0;
    int ownerType = -1;  // the Box2D type of the owning body; -1 with no owner

    bool operator==(const ColliderInputs&) const = default;
};

// The Box2D side of one enabled BoxCollider2D.
struct ColliderLink {
    BoxCollider2D* component = nullptr;
    // The component's transform, read by every sync: kept here to spare the lookup.
    const Transform* transform = nullptr;
    uint64_t order = 0;
    size_t slot = 0;  // where it stands in the world's list, for removal in constant time
    std::optional<ColliderInputs> synced;  // what the last sync derived the collider from
    b2Fixture* fixture = nullptr;
    FixtureShape shape;
    BodyLink* owner = nullptr;  // the Rigidbody2D body the fixture is on, if any
    b2Body* ownBody = nullptr;  // the static body of a collider with no Rigidbody2D above it
    Pose ownBodyPose;
    Polygon worldShape;  // the box in world space at the last sync: what queries test
    bool usable = false;
    bool reportedUnusable = false;
};

inline ColliderLink* LinkOf(b2Fixture& fixture) {
    return reinterpret_cast<ColliderLink*>(fixture.GetUserData().pointer);
}

// The physics world: owns every Box2D body and fixture, keeps them in line with the scene's
// components and transforms, runs the fixed steps and answers queries. Bodies and fixtures
// exist exactly while their components are enabled on active objects, so no Box2D pointer
// outlives its component.
class PhysicsWorld final : public EngineSystem {
  public:
    static PhysicsWorld& Get();

    void Register(Rigidbody2D& rigidbody);
    void Unregister(Rigidbody2D& rigidbody);
    void Register(BoxCollider2D& collider);
    void Unregister(BoxCollider2D& collider);

    // Brings every body and fixture in line with its component and transform; only what
    // changed touches Box2D.
    void Sync();
    void SyncBody(BodyLink& link);

    RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask);
    BoxCollider2D* OverlapPoint(Vector2 point, int layerMask);
    int OverlapCollider(const BoxCollider2D& collider, int layerMask,
                        std::vector<BoxCollider2D*>& results);
    Rigidbody2D* AttachedRigidbody(const BoxCollider2D& collider) const;

    void ApplyGravity();
    // Re-runs the layer filter on every fixture after the collision matrix changed.
    void RefilterAll();

    void OnFrameStage(FrameStage stage) override;
    void OnEngineReset() override;

  private:
    PhysicsWorld();

    void CreateWorld();
    // Takes the whole steps the frame time has made due out of the accumulator.
    int TakeStepsDue();
    // One fixed step; moves asked for this frame take an even share of what is left of them.
    void Step(int stepsLeftInFrame);
    void WriteBack();
    void SyncBody(BodyLink& link, uint64_t sweep);
    void SyncCollider(ColliderLink& link, uint64_t sweep);
    b2Body* PlaceOwnBody(ColliderLink& link);
    void CreateFixture(ColliderLink& link, const FixtureShape& shape);
    void RemoveFixture(ColliderLink& link);
    void ReleaseOwnBody(ColliderLink& link);
    BodyLink* FindOwner(const BoxCollider2D& collider) const;
    bool Accepts(const ColliderLink& link, int layerMask) const;
    ColliderInputs InputsOf(const ColliderLink& link, const BodyLink* owner,
                            uint64_t transformStamp) const;
    // Hands every collider whose fixture's bounds overlap the box to `visit`.
    void VisitInBox(Vector2 min, Vector2 max, auto visit);

    std::unique_ptr<b2World> world_;
    LayerFilter layerFilter_;
    std::unique_ptr<SeamFilter> seamFilter_;
    // Registration order, which keeps stepping and query results the same from run to run.
    std::vector<std::unique_ptr<BodyLink>> bodies_;
    std::vector<std::unique_ptr<ColliderLink>> colliders_;
    std::unordered_map<const GameObject*, BodyLink*> bodyByObject_;
    // Objects that were given a second Rigidbody2D (an error the log reports): only then does
    // removing a body look for another on its object.
    size_t extraBodies_ = 0;
    // Grows whenever a body comes or goes, which can change the body a collider belongs to.
    uint64_t bodiesVersion_ = 0;
    uint64_t nextOrder_ = 0;
    double accumulator_ = 0;
    std::vector<ColliderLink*> found_;  // scratch for OverlapCollider
    // Scratch for a step: the velocities of bodies moved to a target, restored after it.
    struct PendingMove {
        b2Body* body;
        b2Vec2 velocity;
    };
    std::vector<PendingMove> pendingMoves_;
};

}  // namespace hg::physics
