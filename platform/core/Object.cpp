#include "platform/core/Object.h"

#include <vector>

namespace hg {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

// Slot 0 is never handed out, so a zero id always reads as none.
struct HandleTable {
    std::vector<Slot> slots{Slot{}};
    std::vector<uint32_t> freeList;

    ObjectId Acquire(Object* object) {
        uint32_t index;
        if (!freeList.empty()) {
            index = freeList.back();
            freeList.pop_back();
        } else {
            index = static_cast<uint32_t>(slots.size());
            slots.push_back({});
        }
        slots[index].object = object;
        return {index, slots[index].generation};
    }

    void Release(ObjectId id) {
        Slot& slot = slots[id.index];
        slot.object = nullptr;
        ++slot.generation;
        freeList.push_back(id.index);
    }
};

// Never destroyed: objects still alive at exit release their slots from destructors that may
// run after every other static is gone.
HandleTable& Table() {
    static HandleTable* table = new HandleTable;
    return *table;
}

}  // namespace

Object::Object() : id_(Table().Acquire(this)) {}

Object::~Object() {
    Table().Release(id_);
}

Object* Object::Find(ObjectId id) {
    const HandleTable& table = Table();
    if (id.index == 0 || id.index >= table.slots.size()) return nullptr;
    const Slot& slot = table.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

}  // namespace hg
