#pragma once

#include <array>
#include <optional>

#include "platform/core/Math.h"

namespace hg::physics {

// A convex polygon with its vertices counter-clockwise, at most eight of them (the most a
// physics shape may have). Queries test against these exact outlines rather than against the
// physics shapes, which carry a contact skin and, while dragged, bevelled corners.
struct Polygon {
    std::array<Vector2, 8> vertices{};
    int count = 0;

    Vector2 operator[](int i) const { return vertices[static_cast<size_t>(i)]; }
};

struct RayPolygonHit {
    float distance = 0;
    Vector2 normal{};
    bool startedInside = false;
};

// Smallest edge we still build a physics shape for; anything thinner is a content error.
inline constexpr float kMinimumEdge = 0.01f;

// The four corners of a quad, put in counter-clockwise order whatever the source's winding
// (a mirrored transform turns the winding around).
Polygon MakeQuad(Vector2 a, Vector2 b, Vector2 c, Vector2 d);

// Every coordinate finite and every edge at least kMinimumEdge long.
bool IsUsable(const Polygon& polygon);
float ShortestEdge(const Polygon& polygon);

// Cuts each corner of a quad by `amount` along both of its edges (capped at a quarter of
// the edge), giving an octagon.
Polygon Bevelled(const Polygon& quad, float amount);

// Moves every edge inward by `amount` (the polygon's contact skin is then added back around it).
Polygon Inset(const Polygon& polygon, float amount);

// Point inside or on the outline, within `tolerance`.
bool ContainsPoint(const Polygon& polygon, Vector2 point, double tolerance = 1e-6);

// A ray that passes through the inside within `maxDistance`: the entry distance, or 0 when
// the ray starts inside (or starts on the outline and heads in). A ray that only grazes an
// edge or a corner, or leaves from the outline, misses. `direction` must be unit length.
std::optional<RayPolygonHit> CastRay(const Polygon& polygon, Vector2 origin, Vector2 direction,
                                     double maxDistance);

// True overlap of the insides: outlines that only touch, or come within `tolerance`, do not
// overlap.
bool Overlap(const Polygon& a, const Polygon& b, double tolerance = 1e-4);

struct Bounds {
    Vector2 min{};
    Vector2 max{};
};
Bounds BoundsOf(const Polygon& polygon);

}  // namespace hg::physics
