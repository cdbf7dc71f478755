#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/ObjectMemory.h"

namespace hg {

// Place of a scene object: local position, rotation about z in degrees and local scale,
// relative to its parent. Every object has exactly one, created with it.
class Transform final : public Component {
  public:
    Vector3 localPosition{};
    float localRotation = 0;  // degrees about z, counter-clockwise
    Vector3 localScale{1, 1, 1};

    Vector3 position() const;
    void SetPosition(Vector3 world);
    float rotation() const;
    void SetRotation(float worldDegrees);
    Vector3 lossyScale() const;

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    Transform* parent() const { return parent_; }
    // Keeps the world position when worldPositionStays is true (the usual case).
    void SetParent(Transform* parent, bool worldPositionStays = true);
    // In the object memory: most objects have a few children, made and freed with them.
    using ChildList = std::vector<Transform*, object_memory::Allocator<Transform*>>;
    const ChildList& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    // A direct child by its object's name; nullptr when there is none.
    Transform* Find(std::string_view childName) const;
    Transform* root();
    const Transform* root() const;

    // A change counter for what is derived from the world placement: it grows whenever this
    // transform's local fields, its parent, or any transform above it changed since it was
    // last read. Code that keeps a world-space value (a collider's box) re-derives it only
    // when the stamp it kept is no longer the stamp read now.
    uint64_t WorldStamp() const;
    // The same, read for many transforms in one sweep in which nothing moves (a physics sync):
    // an ancestor is read once per sweep, not once per descendant. `sweep` is a fresh number
    // from NewStampSweep().
    uint64_t WorldStamp(uint64_t sweep) const;
    static uint64_t NewStampSweep();

  private:
    friend class GameObject;
    friend class Engine;
    friend class Destruction;
    // The local fields are written directly by game code, so a change is seen when the stamp
    // is read: the fields are compared with the copy taken then.
    uint64_t LocalStamp() const;

    Transform* parent_ = nullptr;
    ChildList children_;
    mutable Vector3 stampedPosition_{};
    mutable float stampedRotation_ = 0;
    mutable Vector3 stampedScale_{1, 1, 1};
    mutable uint64_t stamp_ = 0;
    mutable uint64_t sweep_ = 0;  // the sweep sweptStamp_ was read in
    mutable uint64_t sweptStamp_ = 0;
};

}  // namespace hg
