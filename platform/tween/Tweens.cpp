/*
 * Turns kill and query calls on an object into a list of target ids for the TweenManager. Kill and
 * IsTweening both build that list with KillTargetsOf, so they agree on what counts as a match.
 */
#include "platform/tween/Tweens.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/tween/TweenManager.h"

namespace hg {
namespace {

// What a kill aimed at `target` matches: a game object stands for its components as well.
std::vector<ObjectId> KillTargetsOf(ObjectId target) {
    std::vector<ObjectId> targets{target};
    // When the id does not lead to a game object the cast gives null, and the list holds just the
    // id itself.
    if (const auto* object = dynamic_cast<const GameObject*>(Object::Find(target))) {
        for (const auto& component : object->components()) targets.push_back(component->Id());
    }
    return targets;
}

}  // namespace

void Tweens::Kill(Object& target, bool complete) {
    Kill(target.Id(), complete);
}

void Tweens::Kill(ObjectId target, bool complete) {
    if (!target) return;
    TweenManager::Get().KillTargets(KillTargetsOf(target), complete);
}

void Tweens::KillAll() {
    TweenManager::Get().KillAll();
}

size_t Tweens::ActiveCount() {
    return TweenManager::Get().ActiveCount();
}

bool Tweens::IsTweening(const Object& target) {
    return TweenManager::Get().RunsOnAny(KillTargetsOf(target.Id()));
}

}  // namespace hg
