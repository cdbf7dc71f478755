#include "platform/core/ComponentIndex.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace hg {

std::vector<std::unique_ptr<ComponentIndex::TypeList>>& ComponentIndex::Lists() {
    // Never destroyed, like the engine whose components it lists.
    static auto* lists = new std::vector<std::unique_ptr<TypeList>>();
    return *lists;
}

ComponentIndex::TypeList& ComponentIndex::Track(const std::type_info& type) {
    auto list = std::make_unique<TypeList>();
    list->type = &type;
    // What the scene already holds, in creation order: objects in creation order, and each
    // object's components in the order they were added.
    for (const auto& object : Engine::Get().Objects()) {
        if (object->IsBeingDestroyed()) continue;
        for (const auto& owned : object->components()) {
            Component* component = owned.get();
            if (&typeid(*component) == &type) list->items.push_back(component);
        }
    }
    Lists().push_back(std::move(list));
    return *Lists().back();
}

void ComponentIndex::Added(Component* component) {
    const std::type_info* type = &typeid(*component);
    for (auto& list : Lists()) {
        if (list->type == type) list->items.push_back(component);
    }
}

void ComponentIndex::Clear() {
    for (auto& list : Lists()) list->items.clear();
}

}  // namespace hg
