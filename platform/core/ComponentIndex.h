#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Component.h"

namespace hg {

// Live lists of the components of the types asked for, in the order they were created, kept
// up to date as components come and go. A pass that runs every frame (drawing, the main
// camera) reads its list instead of scanning every object of the scene and allocating the
// answer. A type's list is filled from the scene the first time it is asked for; the engine
// tells the index about every component made or dropped after that.
class ComponentIndex final {
  public:
    // The components of type T, destroyed ones excluded once the frame's destruction ran.
    // Inactive objects and disabled components are listed too: the reader filters.
    template <typename T>
    class List {
      public:
        class Iterator {
          public:
            explicit Iterator(Component* const* at) : at_(at) {}
            T* operator*() const { return static_cast<T*>(*at_); }
            Iterator& operator++() {
                ++at_;
                return *this;
            }
            bool operator==(const Iterator&) const = default;

          private:
            Component* const* at_;
        };
        explicit List(const std::vector<Component*>& items) : items_(items) {}
        Iterator begin() const { return Iterator(items_.data()); }
        Iterator end() const { return Iterator(items_.data() + items_.size()); }
        size_t size() const { return items_.size(); }
        bool empty() const { return items_.empty(); }

      private:
        const std::vector<Component*>& items_;
    };

    template <typename T>
    static List<T> Of() {
        // Listed types are final, so the exact type decides, and it is compared by the address
        // of its type_info, one object per type in the program: every new component is
        // matched against every list, and a cast there costs a board build several percent.
        static_assert(std::is_final_v<T>, "only final component types are listed");
        static TypeList& list = Track(typeid(T));
        return List<T>(list.items);
    }

    // The engine's hooks: a component was registered; components the predicate picks are gone.
    static void Added(Component* component);
    template <typename Pred>
    static void EraseIf(Pred gone) {
        for (auto& list : Lists()) std::erase_if(list->items, gone);
    }
    // The engine dropped every object at once.
    static void Clear();

  private:
    struct TypeList {
        const std::type_info* type = nullptr;
        std::vector<Component*> items;
    };

    static TypeList& Track(const std::type_info& type);
    static std::vector<std::unique_ptr<TypeList>>& Lists();
};

}  // namespace hg
