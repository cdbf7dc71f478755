/*
 * Computes world placement on demand by walking up the parent links, so moving a parent needs no
 * update of its descendants. World setters convert back into the local fields, which remain the
 * only stored placement. Changes are noticed lazily: reading a stamp compares the local fields
 * with their last copy, and the world stamp is the largest along the chain. Reparenting relinks
 * both sides, then refreshes activation in the moved subtree.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace hg {
namespace {

Vector3 Rotate(Vector3 v, float degrees) {
    if (degrees == 0) return v;
    const float r = degrees * math::kDeg2Rad;
    const float c = std::cos(r);
    const float s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

// An axis scaled to 0 has no inverse; giving 0 keeps infinities and NaNs out of the local fields.
float SafeDivide(float value, float by) {
    return by == 0 ? 0 : value / by;
}

// Stamps come from one counter, so a change anywhere gives a stamp above every earlier one
// and the largest stamp along a chain of parents grows with any change in it.
uint64_t NextStamp() {
    static uint64_t last = 0;
    return ++last;
}

bool SameBits(const Vector3& a, const Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

}  // namespace

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p{local.x * localScale.x, local.y * localScale.y, local.z * localScale.z};
    p = Rotate(p, localRotation) + localPosition;
    return parent_ ? parent_->TransformPoint(p) : p;
}

// Undoes TransformPoint in reverse order, outermost parent first. With position (10, 0), rotation
// 90 and scale 2, local (1, 0) maps to about (10, 2); here that becomes (0, 2), then (2, 0), then
// (1, 0).
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = Rotate(p - localPosition, -localRotation);
    return {SafeDivide(p.x, localScale.x), SafeDivide(p.y, localScale.y),
            SafeDivide(p.z, localScale.z)};
}

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vector3 world) {
    localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

// Angles are summed without wrapping: 350 under a parent at 20 reads 370.
float Transform::rotation() const {
    return parent_ ? parent_->rotation() + localRotation : localRotation;
}

void Transform::SetRotation(float worldDegrees) {
    localRotation = parent_ ? worldDegrees - parent_->rotation() : worldDegrees;
}

Vector3 Transform::lossyScale() const {
    if (!parent_) return localScale;
    const Vector3 p = parent_->lossyScale();
    return {p.x * localScale.x, p.y * localScale.y, p.z * localScale.z};
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    for (Transform* up = parent; up; up = up->parent_) {
        if (up == this) return;  // would make a cycle
    }
    // Read before relinking, since all three follow parent_.
    const Vector3 worldPos = position();
    const float worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    // A new parent may leave the local fields equal to their copies, so LocalStamp alone would
    // miss the move.
    stamp_ = NextStamp();
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::One();
        localScale = {SafeDivide(worldScale.x, ps.x), SafeDivide(worldScale.y, ps.y),
                      SafeDivide(worldScale.z, ps.z)};
    }
    gameObject().RefreshActivationInSubtree();
    // Moved under an object in teardown: it goes with it.
    if (parent_ && parent_->gameObject().IsBeingDestroyed()) Destroy(&gameObject());
}

uint64_t Transform::LocalStamp() const {
    // Stamp 0 means never read, so the first read always takes a copy.
    if (stamp_ == 0 || !SameBits(localPosition, stampedPosition_) ||
        !(localRotation == stampedRotation_) || !SameBits(localScale, stampedScale_)) {
        stampedPosition_ = localPosition;
        stampedRotation_ = localRotation;
        stampedScale_ = localScale;
        stamp_ = NextStamp();
    }
    return stamp_;
}

uint64_t Transform::WorldStamp() const {
    uint64_t stamp = 0;
    for (const Transform* at = this; at; at = at->parent_)
        stamp = std::max(stamp, at->LocalStamp());
    return stamp;
}

uint64_t Transform::WorldStamp(uint64_t sweep) const {
    // Recursion stops at the first ancestor already read in this sweep; a change made after that
    // read shows only under a new sweep number.
    if (sweep_ != sweep) {
        sweptStamp_ = std::max(LocalStamp(), parent_ ? parent_->WorldStamp(sweep) : 0);
        sweep_ = sweep;
    }
    return sweptStamp_;
}

uint64_t Transform::NewStampSweep() {
    static uint64_t last = 0;
    // Starts at 1, so no sweep matches the initial sweep_ of 0.
    return ++last;
}

Transform* Transform::Find(std::string_view childName) const {
    // Among children of the same name, the earliest in the list wins.
    for (Transform* child : children_) {
        if (child->gameObject().name() == childName) return child;
    }
    return nullptr;
}

Transform* Transform::root() {
    return const_cast<Transform*>(std::as_const(*this).root());
}

const Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

}  // namespace hg
