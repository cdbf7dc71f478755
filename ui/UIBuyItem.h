#pragma once

#include <cstdint>

#include "board/PropType.h"
#include "platform/core/Object.h"
#include "ui/UIDialog.h"

namespace hg {

template <class T>
class FieldTable;
class Button;
class Image;
class Text;

// Opens over a level when the player presses a booster with no uses left: one more for 1000
// coins or for a rewarded video. The level waits while it is open.
class UIBuyItem final : public UIDialog {
  public:
    Ref<Text> uiTextTitle;
    Ref<Text> uiTextDesc;
    Ref<Image> rewardIcon;
    Ref<Button> uiBtnBuy;
    Ref<Button> uiBtnWatch;
    Ref<Button> uiBtnClose;
    int32_t boosterAmountCoin = 1;
    int32_t boosterAmountVideo = 1;
    int32_t boosterPrice = 1000;
    PropType currentBoosterType = PropType::Freezing;

    static void Describe(FieldTable<UIBuyItem>& fields);
    // The text table's key of the booster's name, the dialog's title for it.
    static const char* NameKeyOf(PropType type);

    void Show(PropType boosterType);
    // Shown as a dialog without a booster: the booster of its last showing.
    void Show() override { Show(currentBoosterType); }
    // Closes the dialog and the coin display over it; the level goes on.
    void Hide() override;
    void BuyBoosterWithCoin();
    void BuyBoosterWithVideo();
    void WatchAds() {}
    void RefreshBoosterUI() {}

  protected:
    void Start() override;
};

}  // namespace hg
