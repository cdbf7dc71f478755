/*
 * Decides which fixtures may touch and switches off contacts on covered edges of static polygons.
 * LayerFilter answers Box2D's pair checks from the collision matrix. For a touching pair,
 * SeamFilter::PreSolve tests the contact points: it finds the edge or corner involved, places a
 * probe just outside it and asks the world for another static solid there. The probe reuses the
 * layer filter, so both classes follow one matrix.
 */
#include "platform/physics/ContactRules.h"

#include <algorithm>

#include "platform/physics/PhysicsConfig.h"
#include "platform/physics/PhysicsWorld.h"

namespace hg::physics {
namespace {

// A contact normal this close to an edge's normal is a contact on that edge.
constexpr float kAlignedNormal = 0.999f;

bool IsStaticSolid(const b2Fixture& fixture) {
    return !fixture.IsSensor() && fixture.GetBody()->GetType() == b2_staticBody;
}

b2Vec2 WorldVertex(const b2Fixture& fixture, int index) {
    const auto& polygon = *static_cast<const b2PolygonShape*>(fixture.GetShape());
    return b2Mul(fixture.GetBody()->GetTransform(), polygon.m_vertices[index]);
}

b2Vec2 WorldNormal(const b2Fixture& fixture, int index) {
    const auto& polygon = *static_cast<const b2PolygonShape*>(fixture.GetShape());
    return b2Mul(fixture.GetBody()->GetTransform().q, polygon.m_normals[index]);
}

class PointProbe final : public b2QueryCallback {
  public:
    PointProbe(b2Vec2 point, b2Fixture& solid, b2Fixture& mover, b2ContactFilter& layers)
        : point_(point), solid_(solid), mover_(mover), layers_(layers) {}

    bool ReportFixture(b2Fixture* fixture) override {
        if (fixture == &solid_ || !IsStaticSolid(*fixture)) return true;
        if (fixture->GetBody() == mover_.GetBody()) return true;
        // A solid the mover passes through cannot stop it in place of this one, so it does not
        // count as cover.
        if (!layers_.ShouldCollide(fixture, &mover_)) return true;
        // The query reports fixtures by their bounds; this is the exact test.
        if (!fixture->TestPoint(point_)) return true;
        found_ = true;
        return false;
    }
    bool found() const { return found_; }

  private:
    b2Vec2 point_;
    b2Fixture& solid_;
    b2Fixture& mover_;
    b2ContactFilter& layers_;
    bool found_ = false;
};

}  // namespace

bool LayerFilter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    if (a->IsSensor() || b->IsSensor()) return false;
    const ColliderLink* linkA = LinkOf(*a);
    const ColliderLink* linkB = LinkOf(*b);
    if (!linkA || !linkB) return false;
    // Layers come from the link's shape, which CreateFixture sets before adding the fixture, not
    // from the game object.
    return CurrentConfig().Collide(linkA->shape.layer, linkB->shape.layer);
}

void SeamFilter::PreSolve(b2Contact* contact, const b2Manifold* /*oldManifold*/) {
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    const bool aSolid = IsStaticSolid(*a);
    if (aSolid == IsStaticSolid(*b)) return;
    b2Fixture& solid = aSolid ? *a : *b;
    b2Fixture& mover = aSolid ? *b : *a;
    if (solid.GetType() != b2Shape::e_polygon) return;
    const int32 count = contact->GetManifold()->pointCount;
    if (count == 0) return;
    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    // The world normal points from A to B; we want it pointing out of the static solid.
    const b2Vec2 outward = aSolid ? manifold.normal : -manifold.normal;
    // One uncovered point is enough to keep the whole contact.
    for (int32 i = 0; i < count; ++i) {
        if (!IsSeamPoint(solid, mover, manifold.points[i], outward)) return;
    }
    // This lasts for the current step only; Box2D enables the contact again at its next update, so
    // the test runs anew.
    contact->SetEnabled(false);
}

bool SeamFilter::IsSeamPoint(b2Fixture& solid, b2Fixture& mover, b2Vec2 point,
                             b2Vec2 outward) const {
    const auto& polygon = *static_cast<const b2PolygonShape*>(solid.GetShape());
    const int count = polygon.m_count;
    for (int edge = 0; edge < count; ++edge) {
        // A dot product above 0.999 means the normals differ by less than about 2.6 degrees.
        if (b2Dot(WorldNormal(solid, edge), outward) > kAlignedNormal) {
            return IsEdgeCovered(solid, mover, edge, point);
        }
    }
    // The normal matches none of the solid's edges: the mover touches one of its corners
    // (with a bevelled corner of its own). The corner is a seam when either edge that meets
    // there continues into a neighbour.
    int corner = 0;
    float nearest = b2_maxFloat;
    for (int i = 0; i < count; ++i) {
        const float distance = b2DistanceSquared(WorldVertex(solid, i), point);
        if (distance < nearest) {
            nearest = distance;
            corner = i;
        }
    }
    const b2Vec2 vertex = WorldVertex(solid, corner);
    // Edge i runs from vertex i to i + 1, so corner 0 of a box ends edge 3 and starts edge 0.
    return IsEdgeCovered(solid, mover, (corner + count - 1) % count, vertex) ||
           IsEdgeCovered(solid, mover, corner, vertex);
}

bool SeamFilter::IsEdgeCovered(b2Fixture& solid, b2Fixture& mover, int edge, b2Vec2 near) const {
    const auto& polygon = *static_cast<const b2PolygonShape*>(solid.GetShape());
    const b2Vec2 start = WorldVertex(solid, edge);
    b2Vec2 along = WorldVertex(solid, (edge + 1) % polygon.m_count) - start;
    const float length = along.Normalize();
    float offset = b2Dot(near - start, along);
    // On an edge 1 long, a point at its end (offset 1.0) is probed at 0.99; an edge of 0.02 or
    // less is probed at its middle.
    offset = length > 2 * kProbeInset ? std::clamp(offset, kProbeInset, length - kProbeInset)
                                      : length * 0.5f;
    // The vertices are those of the core polygon, inset by the skin. With skins of 0.01, a gap of
    // 0.04 is 0.06 between cores, within the probe's 0.08.
    const b2Vec2 probe = start + offset * along + kProbeDepth * WorldNormal(solid, edge);
    return IsInsideOtherSolid(probe, solid, mover);
}

bool SeamFilter::IsInsideOtherSolid(b2Vec2 point, b2Fixture& solid, b2Fixture& mover) const {
    PointProbe probe(point, solid, mover, layers_);
    b2AABB box;
    box.lowerBound = point - b2Vec2(0.001f, 0.001f);
    box.upperBound = point + b2Vec2(0.001f, 0.001f);
    world_.QueryAABB(&probe, box);
    return probe.found();
}

}  // namespace hg::physics
