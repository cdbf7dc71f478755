#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TimeEpsilon.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/PhysicsConfig.h"
#include "platform/physics/Rigidbody2D.h"

namespace hg::physics {
namespace {

// Frames of exactly one step's length (in float) run exactly one step each: the step is due
// within kTimeEpsilon.
constexpr double kStep = 1.0 / 60.0;
// A stalled frame runs at most this many steps; the rest of its time is dropped so that the
// simulation does not fall further behind with every frame.
constexpr int kMaxStepsPerFrame = 8;
constexpr int32 kVelocityIterations = 8;
constexpr int32 kPositionIterations = 3;
// Contact skin. The core polygon is shrunk by it, so the rounded shape that collides has the
// size the designer gave the box.
constexpr float kSkin = b2_polygonRadius;
// Corners of dynamic boxes are cut this much so that a dragged block slides past a step of up
// to 0.02 (a gate's collider stands 0.02 beyond the wall edge) instead of catching on it.
constexpr float kBevel = 0.03f;
constexpr float kSmallestBevelledEdge = 0.2f;
// A ray of "infinite" length is cut here; boards are a few dozen units across.
constexpr double kLongestRay = 1e5;
// Shape differences below this (per unit of distance from the origin, where float
// precision falls off) are noise from the transform round trip, not changes.
constexpr float kShapeTolerance = 1e-5f;

b2Vec2 ToB2(Vector2 v) {
    return {v.x, v.y};
}
Vector2 FromB2(b2Vec2 v) {
    return {v.x, v.y};
}

b2BodyType ToB2(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Dynamic:
            return b2_dynamicBody;
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
    }
    return b2_staticBody;
}

Pose PoseOf(const Transform& transform) {
    return {transform.position().xy(), transform.rotation()};
}

bool IsFinite(Pose pose) {
    return std::isfinite(pose.position.x) && std::isfinite(pose.position.y) &&
           std::isfinite(pose.degrees);
}

bool IsFinite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

float FiniteOr(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

// The box in world space: the image of its local rectangle under the object's transform.
Polygon WorldShapeOf(const BoxCollider2D& collider) {
    const std::array<Vector2, 4> corners = collider.WorldCorners();
    return MakeQuad(corners[0], corners[1], corners[2], corners[3]);
}

Polygon ToLocal(const Polygon& world, const b2Transform& frame) {
    Polygon local = world;
    for (int i = 0; i < world.count; ++i) {
        local.vertices[static_cast<size_t>(i)] = FromB2(b2MulT(frame, ToB2(world[i])));
    }
    return local;
}

void ApplySettings(const Rigidbody2D& rigidbody, b2Body& body) {
    const b2BodyType type = ToB2(rigidbody.bodyType);
    if (body.GetType() != type) body.SetType(type);
    const float gravityScale = FiniteOr(rigidbody.gravityScale, 0);
    if (body.GetGravityScale() != gravityScale) body.SetGravityScale(gravityScale);
    const float linearDamping = std::max(0.0f, FiniteOr(rigidbody.linearDrag, 0));
    if (body.GetLinearDamping() != linearDamping) body.SetLinearDamping(linearDamping);
    const float angularDamping = std::max(0.0f, FiniteOr(rigidbody.angularDrag, 0));
    if (body.GetAngularDamping() != angularDamping) body.SetAngularDamping(angularDamping);
    if (body.IsFixedRotation() != rigidbody.freezeRotation) {
        body.SetFixedRotation(rigidbody.freezeRotation);
    }
    const bool bullet = rigidbody.collisionDetectionMode == CollisionDetectionMode2D::Continuous;
    if (body.IsBullet() != bullet) body.SetBullet(bullet);
    const bool maySleep = rigidbody.sleepMode != RigidbodySleepMode2D::NeverSleep;
    if (body.IsSleepingAllowed() != maySleep) body.SetSleepingAllowed(maySleep);
}

// Hands each collider whose fixture's bounds overlap a box to `visit`.
template <typename Visit>
class BoxVisitor final : public b2QueryCallback {
  public:
    explicit BoxVisitor(Visit visit) : visit_(visit) {}
    bool ReportFixture(b2Fixture* fixture) override {
        if (ColliderLink* link = LinkOf(*fixture)) visit_(*link);
        return true;
    }

  private:
    Visit visit_;
};

// Hands each collider whose fixture's bounds the ray crosses to `visit`, which does the exact
// test against the collider's outline and returns the fraction of the ray still worth
// searching: the broad phase then skips every box beyond it.
template <typename Visit>
class RayVisitor final {
  public:
    RayVisitor(const b2BroadPhase& broadPhase, Visit visit)
        : broadPhase_(broadPhase), visit_(visit) {}
    float RayCastCallback(const b2RayCastInput& input, int32 proxyId) {
        const auto* proxy = static_cast<const b2FixtureProxy*>(broadPhase_.GetUserData(proxyId));
        ColliderLink* link = LinkOf(*proxy->fixture);
        return link ? visit_(*link, input.maxFraction) : input.maxFraction;
    }

  private:
    const b2BroadPhase& broadPhase_;
    Visit visit_;
};

// Removes the entry at `slot` in constant time: the last entry takes its place. The lists'
// order is then no longer registration order, which nothing relies on: every query breaks
// ties and orders its results by registration order, and stepping treats each body on its own.
template <typename Link>
void RemoveSlot(std::vector<std::unique_ptr<Link>>& links, size_t slot) {
    if (slot + 1 != links.size()) {
        links[slot] = std::move(links.back());
        links[slot]->slot = slot;
    }
    links.pop_back();
}

bool ByOrder(const ColliderLink* a, const ColliderLink* b) {
    return a->order < b->order;
}

}  // namespace

bool FixtureShape::Matches(const FixtureShape& other, float tolerance) const {
    if (body != other.body || bevelled != other.bevelled || sensor != other.sensor ||
        layer != other.layer || local.count != other.local.count) {
        return false;
    }
    for (int i = 0; i < local.count; ++i) {
        if (std::abs(local[i].x - other.local[i].x) > tolerance ||
            std::abs(local[i].y - other.local[i].y) > tolerance) {
            return false;
        }
    }
    return true;
}

PhysicsWorld& PhysicsWorld::Get() {
    // Never destroyed: components that outlive static destruction order (the engine's own
    // objects at exit) still unregister from a live world.
    static PhysicsWorld* world = new PhysicsWorld();
    return *world;
}

PhysicsWorld::PhysicsWorld() {
    CreateWorld();
    Engine::Get().AddSystem(this);
}

void PhysicsWorld::CreateWorld() {
    seamFilter_.reset();
    world_ = std::make_unique<b2World>(ToB2(CurrentConfig().gravity));
    seamFilter_ = std::make_unique<SeamFilter>(*world_, layerFilter_);
    world_->SetContactFilter(&layerFilter_);
    world_->SetContactListener(seamFilter_.get());
}

void PhysicsWorld::OnEngineReset() {
    for (auto& link : bodies_) link->component->link_ = nullptr;
    for (auto& link : colliders_) link->component->link_ = nullptr;
    bodies_.clear();
    colliders_.clear();
    bodyByObject_.clear();
    extraBodies_ = 0;
    found_.clear();
    accumulator_ = 0;
    CurrentConfig() = LoadedConfig();
    CreateWorld();
}

void PhysicsWorld::ApplyGravity() {
    world_->SetGravity(ToB2(CurrentConfig().gravity));
}

void PhysicsWorld::RefilterAll() {
    for (auto& link : colliders_) {
        if (link->fixture) link->fixture->Refilter();
    }
}

// ---- registration -------------------------------------------------------------------------

void PhysicsWorld::Register(Rigidbody2D& rigidbody) {
    if (rigidbody.link_) return;
    auto link = std::make_unique<BodyLink>();
    link->component = &rigidbody;
    link->order = nextOrder_++;
    Pose pose = PoseOf(rigidbody.transform());
    if (!IsFinite(pose)) {
        Log::Error("Rigidbody2D on " + rigidbody.gameObject().name() +
                   " has a non-finite position; its body starts at the origin");
        link->reportedBadPose = true;
        pose = {};
    }
    b2BodyDef def;
    def.type = ToB2(rigidbody.bodyType);
    def.position = ToB2(pose.position);
    def.angle = pose.degrees * math::kDeg2Rad;
    link->body = world_->CreateBody(&def);
    ApplySettings(rigidbody, *link->body);
    link->lastSeen = PoseOf(rigidbody.transform());
    link->lastPosition = link->body->GetPosition();
    link->lastAngle = link->body->GetAngle();
    const auto [entry, added] = bodyByObject_.emplace(&rigidbody.gameObject(), link.get());
    ++bodiesVersion_;
    if (!added) {
        ++extraBodies_;
        Log::Error("GameObject " + rigidbody.gameObject().name() +
                   " has more than one Rigidbody2D; its colliders move with the first");
    }
    rigidbody.link_ = link.get();
    link->slot = bodies_.size();
    bodies_.push_back(std::move(link));
}

void PhysicsWorld::Unregister(Rigidbody2D& rigidbody) {
    BodyLink* link = rigidbody.link_;
    if (!link) return;
    // Box2D destroys the body's fixtures with it; their colliders find a new body at the next
    // sync (an ancestor's, or a static one of their own). The body's own fixture list names
    // them, so nothing else is looked at.
    for (b2Fixture* fixture = link->body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        if (ColliderLink* collider = LinkOf(*fixture)) {
            collider->fixture = nullptr;
            collider->owner = nullptr;
        }
    }
    world_->DestroyBody(link->body);
    ++bodiesVersion_;
    const GameObject* object = &rigidbody.gameObject();
    if (auto it = bodyByObject_.find(object); it != bodyByObject_.end() && it->second == link) {
        bodyByObject_.erase(it);
        if (extraBodies_ > 0) {
            for (auto& other : bodies_) {
                if (other.get() != link && &other->component->gameObject() == object) {
                    bodyByObject_.emplace(object, other.get());
                    --extraBodies_;
                    break;
                }
            }
        }
    } else if (extraBodies_ > 0) {
        --extraBodies_;  // it was the extra one
    }
    rigidbody.link_ = nullptr;
    RemoveSlot(bodies_, link->slot);
}

void PhysicsWorld::Register(BoxCollider2D& collider) {
    if (collider.link_) return;
    auto link = std::make_unique<ColliderLink>();
    link->component = &collider;
    link->transform = &collider.transform();
    link->order = nextOrder_++;
    collider.link_ = link.get();
    link->slot = colliders_.size();
    colliders_.push_back(std::move(link));
}

void PhysicsWorld::Unregister(BoxCollider2D& collider) {
    ColliderLink* link = collider.link_;
    if (!link) return;
    RemoveFixture(*link);
    ReleaseOwnBody(*link);
    collider.link_ = nullptr;
    RemoveSlot(colliders_, link->slot);
}

// ---- keeping Box2D in line with the scene -------------------------------------------------

void PhysicsWorld::Sync() {
    // Nothing moves during the sync, so transforms shared by many colliders (a board's parent
    // objects) are read once.
    const uint64_t sweep = Transform::NewStampSweep();
    for (auto& link : bodies_) SyncBody(*link, sweep);
    for (auto& link : colliders_) SyncCollider(*link, sweep);
}

void PhysicsWorld::SyncBody(BodyLink& link) {
    SyncBody(link, Transform::NewStampSweep());
}

void PhysicsWorld::SyncBody(BodyLink& link, uint64_t sweep) {
    ApplySettings(*link.component, *link.body);
    const Transform& transform = link.component->transform();
    const uint64_t stamp = transform.WorldStamp(sweep);
    if (stamp == link.lastSeenStamp) return;
    const Pose pose = PoseOf(transform);
    if (pose == link.lastSeen) {
        link.lastSeenStamp = stamp;
        return;
    }
    if (!IsFinite(pose)) {
        if (!link.reportedBadPose) {
            Log::Error("Rigidbody2D on " + link.component->gameObject().name() +
                       " has a non-finite position; its body stays where it was");
            link.reportedBadPose = true;
        }
        return;
    }
    link.reportedBadPose = false;
    link.body->SetTransform(ToB2(pose.position), pose.degrees * math::kDeg2Rad);
    if (link.body->GetType() != b2_staticBody) link.body->SetAwake(true);
    link.lastSeen = pose;
    link.lastSeenStamp = stamp;
    link.lastPosition = link.body->GetPosition();
    link.lastAngle = link.body->GetAngle();
}

BodyLink* PhysicsWorld::FindOwner(const BoxCollider2D& collider) const {
    if (bodyByObject_.empty()) return nullptr;
    for (const Transform* t = &collider.transform(); t; t = t->parent()) {
        if (auto it = bodyByObject_.find(&t->gameObject()); it != bodyByObject_.end()) {
            return it->second;
        }
    }
    return nullptr;
}

Rigidbody2D* PhysicsWorld::AttachedRigidbody(const BoxCollider2D& collider) const {
    const BodyLink* owner = FindOwner(collider);
    return owner ? owner->component : nullptr;
}

ColliderInputs PhysicsWorld::InputsOf(const ColliderLink& link, const BodyLink* owner,
                                      uint64_t transformStamp) const {
    const BoxCollider2D& collider = *link.component;
    ColliderInputs inputs;
    inputs.transformStamp = transformStamp;
    inputs.bodiesVersion = bodiesVersion_;
    inputs.size = collider.size;
    inputs.offset = collider.offset;
    inputs.isTrigger = collider.isTrigger;
    inputs.layer = collider.gameObject().layer();
    inputs.ownerType = owner ? static_cast<int>(owner->body->GetType()) : -1;
    return inputs;
}

void PhysicsWorld::SyncCollider(ColliderLink& link, uint64_t sweep) {
    const BoxCollider2D& collider = *link.component;
    // Only what moved or changed is re-derived: on a board at rest every collider keeps its
    // world box and fixture from the step before. The body it belongs to changes only with
    // its chain of parents (the transform stamp) or with the bodies there are.
    const uint64_t stamp = link.transform->WorldStamp(sweep);
    const bool sameChain = link.synced && link.synced->transformStamp == stamp &&
                           link.synced->bodiesVersion == bodiesVersion_;
    BodyLink* owner = sameChain ? link.owner : FindOwner(collider);
    const ColliderInputs inputs = InputsOf(link, owner, stamp);
    const bool fixtureWhole = link.fixture || !link.usable;
    if (link.synced && *link.synced == inputs && fixtureWhole) return;
    link.synced = inputs;
    link.worldShape = WorldShapeOf(collider);
    link.usable = IsUsable(link.worldShape);
    if (!link.usable) {
        if (!link.reportedUnusable) {
            Log::Error("BoxCollider2D on " + collider.gameObject().name() +
                       " is too small or not finite; it takes no part in physics");
            link.reportedUnusable = true;
        }
        RemoveFixture(link);
        ReleaseOwnBody(link);
        link.owner = nullptr;
        return;
    }
    link.reportedUnusable = false;

    b2Body* body = nullptr;
    if (owner) {
        ReleaseOwnBody(link);
        body = owner->body;
    } else {
        if (link.owner) RemoveFixture(link);
        body = PlaceOwnBody(link);
    }
    link.owner = owner;

    FixtureShape wanted;
    wanted.body = body;
    wanted.local = ToLocal(link.worldShape, body->GetTransform());
    wanted.bevelled =
        body->GetType() == b2_dynamicBody && ShortestEdge(wanted.local) >= kSmallestBevelledEdge;
    wanted.sensor = collider.isTrigger;
    wanted.layer = collider.gameObject().layer();
    const b2Vec2 at = body->GetPosition();
    const float tolerance = kShapeTolerance * (1 + std::max(std::abs(at.x), std::abs(at.y)));
    if (link.fixture && link.shape.Matches(wanted, tolerance)) return;
    RemoveFixture(link);
    CreateFixture(link, wanted);
}

b2Body* PhysicsWorld::PlaceOwnBody(ColliderLink& link) {
    const Pose pose = PoseOf(link.component->transform());
    if (!link.ownBody) {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = ToB2(pose.position);
        def.angle = pose.degrees * math::kDeg2Rad;
        link.ownBody = world_->CreateBody(&def);
        link.ownBodyPose = pose;
    } else if (pose != link.ownBodyPose) {
        link.ownBody->SetTransform(ToB2(pose.position), pose.degrees * math::kDeg2Rad);
        link.ownBodyPose = pose;
    }
    return link.ownBody;
}

void PhysicsWorld::CreateFixture(ColliderLink& link, const FixtureShape& shape) {
    Polygon outline = shape.bevelled ? Bevelled(shape.local, kBevel) : shape.local;
    const float skin = std::min(kSkin, ShortestEdge(shape.local) * 0.25f);
    outline = Inset(outline, skin);
    std::array<b2Vec2, b2_maxPolygonVertices> points{};
    for (int i = 0; i < outline.count; ++i) points[static_cast<size_t>(i)] = ToB2(outline[i]);
    b2PolygonShape polygon;
    polygon.Set(points.data(), outline.count);
    polygon.m_radius = skin;

    b2FixtureDef def;
    def.shape = &polygon;
    def.density = 1;
    // Blocks slide along walls and each other; nothing in the game wants friction or bounce.
    def.friction = 0;
    def.restitution = 0;
    def.isSensor = shape.sensor;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&link);
    link.shape = shape;  // the layer filter reads it while the fixture is being added
    link.fixture = shape.body->CreateFixture(&def);
}

void PhysicsWorld::RemoveFixture(ColliderLink& link) {
    if (!link.fixture) return;
    link.fixture->GetBody()->DestroyFixture(link.fixture);
    link.fixture = nullptr;
}

void PhysicsWorld::ReleaseOwnBody(ColliderLink& link) {
    if (!link.ownBody) return;
    if (link.fixture && link.fixture->GetBody() == link.ownBody) link.fixture = nullptr;
    world_->DestroyBody(link.ownBody);
    link.ownBody = nullptr;
}

// ---- stepping -----------------------------------------------------------------------------

void PhysicsWorld::OnFrameStage(FrameStage stage) {
    if (stage != FrameStage::Physics) return;
    accumulator_ += Time::deltaTime();
    const int steps = TakeStepsDue();
    for (int step = 0; step < steps; ++step) Step(steps - step);
}

int PhysicsWorld::TakeStepsDue() {
    int steps = 0;
    while (accumulator_ + kTimeEpsilon >= kStep) {
        if (steps == kMaxStepsPerFrame) {
            accumulator_ = 0;
            break;
        }
        accumulator_ = std::max(0.0, accumulator_ - kStep);
        ++steps;
    }
    return steps;
}

void PhysicsWorld::Step(int stepsLeftInFrame) {
    if (bodies_.empty() && colliders_.empty()) return;
    Sync();
    std::vector<PendingMove>& moves = pendingMoves_;
    moves.clear();
    for (auto& link : bodies_) {
        if (!link->moveTarget) continue;
        const Vector2 target = *link->moveTarget;
        // The move spreads over every step of the frame: a step left to the body's own
        // velocity would carry it past the target.
        if (stepsLeftInFrame <= 1) link->moveTarget.reset();
        b2Body* body = link->body;
        if (body->GetType() == b2_staticBody) continue;
        // Each share is a velocity that covers it in exactly one step, so contacts resolve it
        // like any other motion; the body's own velocity is restored afterwards.
        moves.push_back({body, body->GetLinearVelocity()});
        const b2Vec2 needed = ToB2(target) - body->GetPosition();
        const auto share = static_cast<float>(1.0 / (kStep * std::max(1, stepsLeftInFrame)));
        body->SetLinearVelocity(share * needed);
        body->SetAwake(true);
    }
    world_->Step(static_cast<float>(kStep), kVelocityIterations, kPositionIterations);
    for (const PendingMove& move : moves) {
        if (move.body->GetType() != b2_staticBody) move.body->SetLinearVelocity(move.velocity);
    }
    WriteBack();
}

void PhysicsWorld::WriteBack() {
    for (auto& link : bodies_) {
        b2Body* body = link->body;
        if (body->GetType() == b2_staticBody) continue;
        const b2Vec2 position = body->GetPosition();
        const float angle = body->GetAngle();
        Transform& transform = link->component->transform();
        if (position != link->lastPosition) {
            transform.SetPosition({position.x, position.y, transform.position().z});
        }
        if (angle != link->lastAngle) transform.SetRotation(angle * math::kRad2Deg);
        link->lastPosition = position;
        link->lastAngle = angle;
        link->lastSeen = PoseOf(transform);
        link->lastSeenStamp = transform.WorldStamp();
    }
}

// ---- queries ------------------------------------------------------------------------------

bool PhysicsWorld::Accepts(const ColliderLink& link, int layerMask) const {
    if (!link.usable || !link.fixture) return false;
    const BoxCollider2D& collider = *link.component;
    if (collider.isTrigger && !CurrentConfig().queriesHitTriggers) return false;
    return MaskContains(layerMask, collider.gameObject().layer());
}

void PhysicsWorld::VisitInBox(Vector2 min, Vector2 max, auto visit) {
    BoxVisitor visitor(visit);
    b2AABB box;
    box.lowerBound = ToB2(min);
    box.upperBound = ToB2(max);
    world_->QueryAABB(&visitor, box);
}

RaycastHit2D PhysicsWorld::Raycast(Vector2 origin, Vector2 direction, float distance,
                                   int layerMask) {
    if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(distance)) {
        Log::Error("Physics2D.Raycast: origin and direction must be finite");
        return {};
    }
    if (direction.SqrMagnitude() < 1e-12f) {
        RaycastHit2D hit;
        hit.collider = OverlapPoint(origin, layerMask);
        hit.point = origin;
        return hit;
    }
    Sync();
    const double length = std::clamp(static_cast<double>(distance), 0.0, kLongestRay);
    const Vector2 unit = direction.Normalized();
    // The broad phase wants a ray of some length; a zero-length one still finds what it
    // starts in.
    const double reach = std::max(length, 1e-4);
    RaycastHit2D best;
    uint64_t bestOrder = 0;
    const auto nearest = [&](ColliderLink& link, float searched) -> float {
        if (!Accepts(link, layerMask)) return searched;
        const auto hit = CastRay(link.worldShape, origin, unit, length);
        if (!hit) return searched;
        // At the same distance the collider created first wins.
        if (best && (hit->distance > best.distance ||
                     (hit->distance == best.distance && link.order > bestOrder))) {
            return searched;
        }
        best.collider = link.component;
        best.distance = hit->distance;
        best.normal = hit->normal;
        best.point = origin + unit * hit->distance;
        bestOrder = link.order;
        // Only boxes up to this hit can still be nearer or tie; fixture bounds stand a margin
        // beyond their outlines, so a tie is still offered. Zero would end the search, and
        // an earlier collider the ray also starts in would go unseen.
        return std::max(static_cast<float>(hit->distance / reach),
                        std::numeric_limits<float>::min());
    };
    const b2BroadPhase& broadPhase = world_->GetContactManager().m_broadPhase;
    RayVisitor visitor(broadPhase, nearest);
    b2RayCastInput input;
    input.p1 = ToB2(origin);
    input.p2 = {static_cast<float>(origin.x + unit.x * reach),
                static_cast<float>(origin.y + unit.y * reach)};
    input.maxFraction = 1;
    broadPhase.RayCast(&visitor, input);
    return best;
}

BoxCollider2D* PhysicsWorld::OverlapPoint(Vector2 point, int layerMask) {
    if (!IsFinite(point)) {
        Log::Error("Physics2D.OverlapPoint: the point must be finite");
        return nullptr;
    }
    Sync();
    const ColliderLink* first = nullptr;
    const Vector2 margin{1e-3f, 1e-3f};
    VisitInBox(point - margin, point + margin, [&](const ColliderLink& link) {
        if (first && first->order < link.order) return;
        if (Accepts(link, layerMask) && ContainsPoint(link.worldShape, point)) first = &link;
    });
    return first ? first->component : nullptr;
}

int PhysicsWorld::OverlapCollider(const BoxCollider2D& collider, int layerMask,
                                  std::vector<BoxCollider2D*>& results) {
    results.clear();
    Sync();
    const ColliderLink* self = collider.link_;
    if (!self || !self->usable) return 0;
    found_.clear();
    const Bounds bounds = BoundsOf(self->worldShape);
    VisitInBox(bounds.min, bounds.max, [&](ColliderLink& link) {
        if (&link == self || !Accepts(link, layerMask)) return;
        if (Overlap(self->worldShape, link.worldShape)) found_.push_back(&link);
    });
    std::sort(found_.begin(), found_.end(), ByOrder);
    for (const ColliderLink* link : found_) results.push_back(link->component);
    return static_cast<int>(results.size());
}

}  // namespace hg::physics
