#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/core/ObjectMemory.h"

namespace hg {

// A generation-checked identity. Index 0 is "none"; a slot's generation grows when its object
// is destroyed, so an old id can be detected as stale and is never followed.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;
    constexpr bool operator==(const ObjectId&) const = default;
    constexpr explicit operator bool() const { return index != 0; }
};

// Base of everything that lives in a scene (objects and their components): it owns a slot in
// the handle table for as long as it exists.
class Object {
  public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    ObjectId Id() const { return id_; }

    // Objects and components are made and freed by the thousand with every board.
    static void* operator new(std::size_t size) { return object_memory::Allocate(size); }
    static void operator delete(void* memory, std::size_t size) noexcept {
        object_memory::Free(memory, size);
    }

    // Looks up a live object by id; nullptr once it has been destroyed.
    static Object* Find(ObjectId id);

  protected:
    Object();

  private:
    ObjectId id_;
};

// A handle that reads as none once its object is destroyed. Hold these, never raw pointers,
// across frames.
template <typename T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: reads like a null pointer
    Ref(T* object) : id_(object ? object->Id() : ObjectId{}) {}  // NOLINT: implicit by design
    template <typename U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}  // NOLINT

    T* Get() const { return static_cast<T*>(Object::Find(id_)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    ObjectId Id() const { return id_; }
    void Reset() { id_ = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

  private:
    ObjectId id_;
};

}  // namespace hg
