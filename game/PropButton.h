#pragma once

#include <cstdint>

#include "board/PropType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace hg {

template <class T>
class FieldTable;
class Button;
class GameObject;
class Image;
class Text;

// The in-game button of one booster: shows its icon and how many uses are left, locks itself
// below the level at which the booster opens, and on a press uses the booster or, with none
// left, offers to buy more.
class PropButton final : public Component {
  public:
    Ref<Button> button;
    Ref<Image> iconImage;
    Ref<Text> usesText;
    Ref<Text> levelText;
    Ref<GameObject> addObject;
    Ref<GameObject> countObject;
    Ref<GameObject> lockMask;
    PropType propType = PropType::Freezing;
    int32_t requiredLevel = 1;

    static void Describe(FieldTable<PropButton>& fields);

    void UpdateButtonState();
    void UpdateLockState();
    void OnPropUsesChanged(PropType type, int32_t uses);
    void OnButtonClick();
    void RefreshPropBtn() {
        UpdateButtonState();
        UpdateLockState();
    }

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    Event<PropType, int32_t>::Token usesChanged_ = 0;
};

}  // namespace hg
