/*
 * Whether an object is active in the hierarchy or queued for destruction is worked out on demand
 * by walking up its parents. A change to its own active flag travels the other way, down the
 * subtree, refreshing each component. Added components are owned by the object's list and
 * registered with the engine as raw pointers.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"

namespace hg {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() {
    // Components go before the transform they may read in their destructors.
    while (components_.size() > 1) components_.pop_back();
    components_.clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return Engine::Get().CreateObject(std::move(name), parent);
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent()) {
        if (!t->gameObject().activeSelf_) return false;
    }
    return true;
}

bool GameObject::IsQueuedForDestruction() const {
    for (const Transform* t = transform_; t; t = t->parent()) {
        if (t->gameObject().destroyQueued_) return true;
    }
    return false;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActivationInSubtree();
}

void GameObject::RefreshActivationInSubtree() {
    // Copies guard against hooks that add components or children while we walk.
    const size_t count = components_.size();
    // With a count of 3, a component that a hook adds at index 3 is not visited; the second bound
    // covers a list that shrinks.
    for (size_t i = 0; i < count && i < components_.size(); ++i) {
        components_[i]->RefreshActivation();
    }
    const Transform::ChildList children = transform_->children();
    for (Transform* child : children) child->gameObject().RefreshActivationInSubtree();
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component* added = component.get();
    // Set before registering, since Component::GetComponent dereferences the owner.
    added->owner_ = this;
    components_.push_back(std::move(component));
    Engine::Get().RegisterComponent(added);
    return added;
}

GameObject* GameObject::FindChild(std::string_view childName) const {
    for (Transform* child : transform_->children()) {
        if (child->gameObject().name() == childName) return &child->gameObject();
    }
    // Each child's whole subtree is searched before the next child's, so a match at A/x/K wins
    // over a shallower B/K.
    for (Transform* child : transform_->children()) {
        if (GameObject* found = child->gameObject().FindChild(childName)) return found;
    }
    return nullptr;
}

}  // namespace hg
