#include "platform/core/Destruction.h"

#include <algorithm>
#include <utility>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace hg {

void Destruction::Queue(GameObject* object) {
    if (!object || object->destroying_ || object->destroyQueued_) return;
    object->destroyQueued_ = true;
    objectQueue_.push_back(object->Id());
}

void Destruction::Queue(Component* component) {
    if (!component) return;
    if (detail::ComponentAs<Transform>(component)) {
        Log::Error("A Transform cannot be destroyed on its own; destroy its object instead");
        return;
    }
    component->destroyQueued_ = true;
    componentQueue_.push_back(component->Id());
}

void Destruction::EndLife(Component& component) {
    if (component.onEnableCalled_) {
        component.onEnableCalled_ = false;
        component.OnDisable();
    }
    component.destroying_ = true;
    if (component.awoken_) component.OnDestroy();
}

void Destruction::TearDown(GameObject* object) {
    if (!TearDownSubtree(object)) return;
    DetachTornDown();
}

bool Destruction::TearDownSubtree(GameObject* object) {
    if (object->destroying_) return false;
    // The list is kept from one teardown to the next: clearing a board tears down thousands.
    std::vector<GameObject*>& subtree = subtree_;
    subtree.assign(1, object);
    for (size_t i = 0; i < subtree.size(); ++i) {
        subtree[i]->destroying_ = true;
        for (Transform* child : subtree[i]->transform().children()) {
            subtree.push_back(&child->gameObject());
        }
    }
    // Every OnDisable of the subtree runs before any OnDestroy.
    for (GameObject* o : subtree) {
        for (auto& c : o->components_) {
            if (c->onEnableCalled_) {
                c->onEnableCalled_ = false;
                c->OnDisable();
            }
        }
    }
    for (GameObject* o : subtree) {
        for (auto& c : o->components_) {
            c->destroying_ = true;
            if (c->awoken_) c->OnDestroy();
        }
    }
    if (Transform* parent = object->transform().parent_) detachFrom_.push_back(parent);
    return true;
}

// One pass over each parent's children however many of them went, where taking them out one
// at a time would shift the rest of the list for each (clearing a board of a thousand blocks).
void Destruction::DetachTornDown() {
    std::sort(detachFrom_.begin(), detachFrom_.end());
    detachFrom_.erase(std::unique(detachFrom_.begin(), detachFrom_.end()), detachFrom_.end());
    for (Transform* parent : detachFrom_) {
        // A parent torn down since keeps its subtree whole, to be freed with it.
        if (parent->gameObject().destroying_) continue;
        std::erase_if(parent->children_, [](Transform* child) {
            if (!child->gameObject().destroying_) return false;
            child->parent_ = nullptr;
            return true;
        });
    }
    detachFrom_.clear();
}

void Destruction::DetachFromParent(GameObject& object) {
    Transform& transform = object.transform();
    if (!transform.parent_) return;
    std::erase(transform.parent_->children_, &transform);
    transform.parent_ = nullptr;
}

bool Destruction::RunQueued() {
    if (objectQueue_.empty() && componentQueue_.empty()) return false;
    // OnDestroy may destroy more; keep going until the queues are empty.
    while (!objectQueue_.empty() || !componentQueue_.empty()) {
        // Swapped with kept lists, so the hooks queue into empty ones and no list is made anew.
        running_.clear();
        std::swap(running_, componentQueue_);
        for (ObjectId id : running_) {
            auto* c = static_cast<Component*>(Object::Find(id));
            if (c && !c->destroying_) EndLife(*c);
        }
        running_.clear();
        std::swap(running_, objectQueue_);
        for (ObjectId id : running_) {
            if (auto* object = static_cast<GameObject*>(Object::Find(id))) TearDownSubtree(object);
        }
    }
    DetachTornDown();
    return true;
}

void Destruction::Free(std::vector<std::unique_ptr<GameObject>>& objects) {
    for (auto& object : objects) {
        if (object->destroying_) {
            // A hook may have moved it under a live parent, which must not keep it.
            Transform* parent = object->transform().parent();
            if (parent && !parent->gameObject().destroying_) DetachFromParent(*object);
            continue;
        }
        auto& list = object->components_;
        std::erase_if(list, [](const std::unique_ptr<Component>& c) { return c->destroying_; });
    }
    std::erase_if(objects, [](const std::unique_ptr<GameObject>& o) { return o->destroying_; });
}

void Destruction::Clear() {
    detachFrom_.clear();
    objectQueue_.clear();
    componentQueue_.clear();
    running_.clear();
}

}  // namespace hg
