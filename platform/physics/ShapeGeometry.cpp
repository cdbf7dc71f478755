/*
 * Pure geometry on convex counter-clockwise polygons: building and reshaping outlines, then
 * answering point, ray and overlap queries on them. Nearly everything rests on outward edge
 * normals, so a point is inside when it lies behind every edge line. That holds only for
 * counter-clockwise winding, which MakeQuad sets up and IsUsable checks before the other functions
 * rely on it. No state is kept between calls; reshaping returns a new polygon.
 */
#include "platform/physics/ShapeGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hg::physics {
namespace {

// Double-precision working copy of a Vector2, so that differences and products of float
// coordinates lose less to rounding.
struct Vec {
    double x = 0;
    double y = 0;
};

Vec ToVec(Vector2 v) {
    return {v.x, v.y};
}
Vec Sub(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y};
}
double Dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y;
}
double Cross(Vec a, Vec b) {
    return a.x * b.y - a.y * b.x;
}
double Length(Vec v) {
    return std::sqrt(Dot(v, v));
}

// Wraps at count, not at the array's size, because the slots past count hold no vertex.
int Next(const Polygon& p, int i) {
    return i + 1 == p.count ? 0 : i + 1;
}
int Prev(const Polygon& p, int i) {
    return i == 0 ? p.count - 1 : i - 1;
}

// Outward unit normal of edge i (from vertex i to vertex i + 1) of a counter-clockwise polygon.
Vec EdgeNormal(const Polygon& p, int i) {
    const Vec e = Sub(ToVec(p[Next(p, i)]), ToVec(p[i]));
    const double len = Length(e);
    // A zero-length edge has no direction; the zero vector avoids a division by zero.
    if (len == 0) return {};
    return {e.y / len, -e.x / len};
}

// Shoelace sum: positive for counter-clockwise winding, negative for clockwise. The square (0,0),
// (1,0), (1,1), (0,1) sums to 2 and gives 1.
double SignedArea(const Polygon& p) {
    double area = 0;
    for (int i = 0; i < p.count; ++i) area += Cross(ToVec(p[i]), ToVec(p[Next(p, i)]));
    return area * 0.5;
}

// Largest gap between `a` and `b` along the normals of `a`: positive when an edge of `a`
// separates them.
double MaxSeparation(const Polygon& a, const Polygon& b) {
    double best = -std::numeric_limits<double>::infinity();
    for (int i = 0; i < a.count; ++i) {
        const Vec n = EdgeNormal(a, i);
        const Vec v = ToVec(a[i]);
        double deepest = std::numeric_limits<double>::infinity();
        // The vertex of `b` reaching furthest behind this edge decides its gap. For a unit square
        // and a copy shifted right by 0.75, the right edge gives -0.25, which is also the largest
        // result.
        for (int j = 0; j < b.count; ++j) deepest = std::min(deepest, Dot(n, Sub(ToVec(b[j]), v)));
        best = std::max(best, deepest);
    }
    return best;
}

}  // namespace

Polygon MakeQuad(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    Polygon quad;
    quad.vertices = {a, b, c, d};
    quad.count = 4;
    // Only the four used slots are reversed; reversing the whole array would move the corners to
    // its end.
    if (SignedArea(quad) < 0) std::reverse(quad.vertices.begin(), quad.vertices.begin() + 4);
    return quad;
}

// Gives infinity for a polygon without vertices.
float ShortestEdge(const Polygon& polygon) {
    double shortest = std::numeric_limits<double>::infinity();
    for (int i = 0; i < polygon.count; ++i) {
        shortest =
            std::min(shortest, Length(Sub(ToVec(polygon[Next(polygon, i)]), ToVec(polygon[i]))));
    }
    return static_cast<float>(shortest);
}

bool IsUsable(const Polygon& polygon) {
    if (polygon.count < 3) return false;
    for (int i = 0; i < polygon.count; ++i) {
        // Tested before the lengths, because the std::min in ShortestEdge passes over a NaN
        // length.
        if (!std::isfinite(polygon[i].x) || !std::isfinite(polygon[i].y)) return false;
    }
    // The area test also rejects clockwise outlines and ones folded flat: (0,0), (1,0), (2,0),
    // (1,0) has long enough edges but no area.
    return ShortestEdge(polygon) >= kMinimumEdge && SignedArea(polygon) > 0;
}

Polygon Bevelled(const Polygon& quad, float amount) {
    if (quad.count != 4 || amount <= 0) return quad;
    Polygon octagon;
    octagon.count = 8;
    for (int i = 0; i < 4; ++i) {
        const Vector2 v = quad[i];
        const Vector2 toPrev = quad[Prev(quad, i)] - v;
        const Vector2 toNext = quad[Next(quad, i)] - v;
        // The quarter cap leaves at least half of each edge standing: an amount of 1 on an edge of
        // length 2 cuts 0.5 from both ends.
        const float cutPrev = std::min(amount, toPrev.Magnitude() * 0.25f);
        const float cutNext = std::min(amount, toNext.Magnitude() * 0.25f);
        // The point towards the previous corner comes first, which keeps the octagon in the quad's
        // winding.
        octagon.vertices[static_cast<size_t>(2 * i)] = v + toPrev.Normalized() * cutPrev;
        octagon.vertices[static_cast<size_t>(2 * i + 1)] = v + toNext.Normalized() * cutNext;
    }
    return octagon;
}

Polygon Inset(const Polygon& polygon, float amount) {
    if (amount <= 0) return polygon;
    Polygon inset = polygon;
    for (int i = 0; i < polygon.count; ++i) {
        const Vec n1 = EdgeNormal(polygon, Prev(polygon, i));
        const Vec n2 = EdgeNormal(polygon, i);
        // The corner moves along its bisector far enough that both edges move by `amount`;
        // the floor keeps a needle-sharp corner from shooting off.
        const double denominator = std::max(0.1, 1.0 + Dot(n1, n2));
        // At a right angle the normals' dot product is 0, so the scale equals `amount` and the
        // corner moves by `amount` along both normals.
        const double scale = amount / denominator;
        inset.vertices[static_cast<size_t>(i)] = {
            static_cast<float>(polygon[i].x - (n1.x + n2.x) * scale),
            static_cast<float>(polygon[i].y - (n1.y + n2.y) * scale)};
    }
    return inset;
}

bool ContainsPoint(const Polygon& polygon, Vector2 point, double tolerance) {
    if (polygon.count < 3) return false;
    const Vec p = ToVec(point);
    for (int i = 0; i < polygon.count; ++i) {
        // A positive tolerance pushes each edge line outward by that distance.
        if (Dot(EdgeNormal(polygon, i), Sub(p, ToVec(polygon[i]))) > tolerance) return false;
    }
    return true;
}

// Clips the ray against each edge line in turn, narrowing the stretch from `enter` to `exit` that
// lies inside all of them. For a unit square at the origin, a ray from (-2, 0.5) along (1, 0)
// enters at 2 through the left edge and exits at 3.
std::optional<RayPolygonHit> CastRay(const Polygon& polygon, Vector2 origin, Vector2 direction,
                                     double maxDistance) {
    // Points closer than this to an edge count as lying on it: positions built from float
    // transforms land a few ulps to either side of a shared edge.
    constexpr double kOnEdge = 1e-5;
    if (polygon.count < 3) return std::nullopt;
    const Vec o = ToVec(origin);
    const Vec d = ToVec(direction);
    double enter = -std::numeric_limits<double>::infinity();
    double exit = std::numeric_limits<double>::infinity();
    Vec enterNormal{};
    for (int i = 0; i < polygon.count; ++i) {
        const Vec n = EdgeNormal(polygon, i);
        // Distance of the origin inside this edge's line (positive: on the inner side).
        const double inside = Dot(n, Sub(ToVec(polygon[i]), o));
        const double approach = Dot(n, d);
        if (std::abs(approach) < 1e-12) {
            if (inside <= kOnEdge) return std::nullopt;  // parallel, outside or along the edge
            continue;
        }
        const double t = inside / approach;
        // Heading against the outward normal means crossing inward, so the latest such crossing is
        // the entry; the earliest outward crossing is the exit.
        if (approach < 0) {
            if (t > enter) {
                enter = t;
                enterNormal = n;
            }
        } else {
            exit = std::min(exit, t);
        }
    }
    // Rejects, in order, a polygon behind the origin or left from its outline, a stretch too short
    // to be more than a graze, and an entry out of reach.
    if (exit <= kOnEdge || enter > exit - kOnEdge || enter > maxDistance) return std::nullopt;
    RayPolygonHit hit;
    hit.startedInside = enter < -kOnEdge;
    hit.distance = static_cast<float>(std::max(enter, 0.0));
    // A ray starting inside crosses no edge on its way in, so the reversed direction stands in for
    // the normal.
    hit.normal = hit.startedInside ? -direction
                                   : Vector2{static_cast<float>(enterNormal.x),
                                             static_cast<float>(enterNormal.y)};
    return hit;
}

bool Overlap(const Polygon& a, const Polygon& b, double tolerance) {
    if (a.count < 3 || b.count < 3) return false;
    // Separating axis test: two convex polygons are apart exactly when an edge normal of one of
    // them shows a gap, so both orders must be tried.
    return MaxSeparation(a, b) < -tolerance && MaxSeparation(b, a) < -tolerance;
}

Bounds BoundsOf(const Polygon& polygon) {
    // Starting from a real vertex keeps the origin out of the box when the polygon lies away from
    // it.
    Bounds bounds{polygon[0], polygon[0]};
    for (int i = 1; i < polygon.count; ++i) {
        bounds.min = {std::min(bounds.min.x, polygon[i].x), std::min(bounds.min.y, polygon[i].y)};
        bounds.max = {std::max(bounds.max.x, polygon[i].x), std::max(bounds.max.y, polygon[i].y)};
    }
    return bounds;
}

}  // namespace hg::physics
