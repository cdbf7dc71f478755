#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace hg {

// A scene object: a name, tag, layer and active flag, a Transform, and components.
class GameObject final : public Object {
  public:
    static constexpr int kDefaultLayer = 0;

    // Creates an empty object in the current scene, optionally under a parent.
    static GameObject* Create(std::string name, Transform* parent = nullptr);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    Transform& transform() const { return *transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    std::vector<T*> GetComponents() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // Calls `fn` on each component GetComponentsInChildren would list, in its order, without
    // making the list.
    template <typename T, typename Fn>
    void ForEachComponentInChildren(Fn&& fn, bool includeInactive = false) const {
        VisitSubtree<T>(includeInactive, fn);
    }
    template <typename T>
    T* AddComponent();
    Component* AddComponent(std::unique_ptr<Component> component);
    using ComponentList = std::vector<std::unique_ptr<Component>,
                                      object_memory::Allocator<std::unique_ptr<Component>>>;
    const ComponentList& components() const { return components_; }

    // A descendant by name, searching children first, then their children, in order.
    GameObject* FindChild(std::string_view childName) const;

    bool IsBeingDestroyed() const { return destroying_; }
    // Destroy was called on it or on an ancestor; it goes at the end of the frame.
    bool IsQueuedForDestruction() const;

  private:
    friend class Engine;
    friend class Destruction;
    friend class Transform;
    explicit GameObject(std::string name);

    // Brings every component in this subtree in line with its new hierarchy state.
    void RefreshActivationInSubtree();
    template <typename T, typename Fn>
    void VisitSubtree(bool includeInactive, Fn&& fn) const;
    // VisitSubtree below an object known to be active in the hierarchy (or with inactive
    // ones included).
    template <typename T, typename Fn>
    void VisitActiveSubtree(bool includeInactive, Fn&& fn) const;

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = kDefaultLayer;
    bool activeSelf_ = true;
    bool destroying_ = false;
    bool destroyQueued_ = false;
    bool keepAcrossScenes_ = false;
    Transform* transform_ = nullptr;
    ComponentList components_;
};

namespace detail {
// The component as a T, or nullptr. A final type is matched by the address of its type_info
// (one object per type in the program) instead of a cast: lookups run for every object a
// board builds, and the cast's walk of the class hierarchy cost a build several percent.
template <typename T>
T* ComponentAs(Component* component) {
    if constexpr (std::is_final_v<T>) {
        return &typeid(*component) == &typeid(T) ? static_cast<T*>(component) : nullptr;
    } else {
        return dynamic_cast<T*>(component);
    }
}
}  // namespace detail

template <typename T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (auto* typed = detail::ComponentAs<T>(c.get())) return typed;
    }
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> found;
    for (const auto& c : components_) {
        if (auto* typed = detail::ComponentAs<T>(c.get())) found.push_back(typed);
    }
    return found;
}

template <typename T, typename Fn>
void GameObject::VisitSubtree(bool includeInactive, Fn&& fn) const {
    if (!includeInactive && !activeInHierarchy()) return;
    VisitActiveSubtree<T>(includeInactive, fn);
}

template <typename T, typename Fn>
void GameObject::VisitActiveSubtree(bool includeInactive, Fn&& fn) const {
    for (const auto& c : components_) {
        if (auto* typed = detail::ComponentAs<T>(c.get())) fn(typed);
    }
    // Under an object active in the hierarchy, a child is so when it is active itself: the
    // chain of parents is not walked again for each.
    for (Transform* child : transform_->children()) {
        const GameObject& object = child->gameObject();
        if (includeInactive || object.activeSelf_)
            object.VisitActiveSubtree<T>(includeInactive, fn);
    }
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    VisitSubtree<T>(includeInactive, [&](T* c) {
        if (!found) found = c;
    });
    return found;
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    VisitSubtree<T>(includeInactive, [&](T* c) { found.push_back(c); });
    return found;
}

template <typename T>
T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(AddComponent(std::make_unique<T>()));
}

template <typename T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

}  // namespace hg
