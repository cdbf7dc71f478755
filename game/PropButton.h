#pragma once

#include <cstdint>

#include "board/PropType.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace hg {

template <class T>
class FieldTable;
class GameObject;

// The in-game button of one booster: shows whether uses are left and locks itself below the
// level at which the booster opens.
class PropButton final : public Component {
  public:
    Ref<GameObject> addObject;
    Ref<GameObject> countObject;
    Ref<GameObject> lockMask;
    PropType propType = PropType::Freezing;
    int32_t requiredLevel = 1;

    static void Describe(FieldTable<PropButton>& fields);

    void UpdateButtonState();
    void UpdateLockState();
    void RefreshPropBtn() {
        UpdateButtonState();
        UpdateLockState();
    }
};

}  // namespace hg
