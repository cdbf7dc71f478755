#pragma once

#include <memory>
#include <vector>

#include "platform/core/Object.h"

namespace hg {

class Component;
class GameObject;
class Transform;

// What Destroy asked for this frame, and the teardown at its end: the end-of-life hooks of
// each doomed object and component (OnDisable, then OnDestroy), then the memory.
class Destruction final {
  public:
    void Queue(GameObject* object);
    void Queue(Component* component);
    // Whether anything waits for the end of the frame. While nothing does, no live object or
    // component is queued for destruction, so the frame need not ask each one.
    bool AnyQueued() const { return !objectQueue_.empty() || !componentQueue_.empty(); }

    // Runs the hooks of everything queued, and of what those hooks destroy in turn, until
    // nothing is left; false when nothing was queued.
    bool RunQueued();
    // Frees the objects torn down and the components dropped from live objects. The frame's
    // lists of components must have forgotten them first.
    static void Free(std::vector<std::unique_ptr<GameObject>>& objects);

    // Runs the end-of-life hooks of a subtree and unlinks it from its parent. Memory is freed
    // by Free, after every handle of the frame's destroyed objects has gone stale.
    void TearDown(GameObject* object);

    // Forgets what was queued (the engine is being emptied).
    void Clear();

  private:
    static void EndLife(Component& component);
    // TearDown without the unlinking: the subtree's root waits for DetachTornDown, so a frame's
    // teardowns leave each parent's list of children in one pass. False when it was already
    // torn down.
    bool TearDownSubtree(GameObject* object);
    void DetachTornDown();
    static void DetachFromParent(GameObject& object);

    std::vector<ObjectId> objectQueue_;
    std::vector<ObjectId> componentQueue_;
    std::vector<ObjectId> running_;       // the queue RunQueued is working through
    std::vector<GameObject*> subtree_;    // what TearDown is tearing down
    std::vector<Transform*> detachFrom_;  // parents of the subtrees torn down, to unlink them
};

}  // namespace hg
