#pragma once

// Internal to the physics module: the only place besides PhysicsWorld that sees Box2D.
#include <box2d/box2d.h>

namespace hg::physics {

// Which fixture pairs make contacts: triggers touch nothing; other pairs follow the layer
// collision matrix. Box2D's own 16-bit category filter is too small for 32 layers.
class LayerFilter final : public b2ContactFilter {
  public:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
};

// Drops the "ghost" contacts a moving box makes with the inner edges of a surface built from
// separate static boxes: where two wall cells meet, the moving box's corner can catch the
// side of the next cell and stop dead although the surface is flat. A contact is a ghost when,
// at each of its points, the edge (or corner) of the static box it acts on is covered by
// another static solid right beyond it; that solid's own contact then does the work. Gaps up
// to a few hundredths of a unit (the 0.04 between two blocks' cells) count as covered.
class SeamFilter final : public b2ContactListener {
  public:
    SeamFilter(b2World& world, b2ContactFilter& layers) : world_(world), layers_(layers) {}

    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

    // How far beyond a static edge we look for the solid that covers it, and how far from an
    // edge's ends the look is taken, so a probe lands inside a neighbour of the same extent.
    static constexpr float kProbeDepth = 0.08f;
    static constexpr float kProbeInset = 0.01f;

  private:
    bool IsSeamPoint(b2Fixture& solid, b2Fixture& mover, b2Vec2 point, b2Vec2 outward) const;
    bool IsEdgeCovered(b2Fixture& solid, b2Fixture& mover, int edge, b2Vec2 near) const;
    bool IsInsideOtherSolid(b2Vec2 point, b2Fixture& solid, b2Fixture& mover) const;

    b2World& world_;
    b2ContactFilter& layers_;
};

}  // namespace hg::physics
