#pragma once

#include "platform/core/Object.h"
#include "ui/UIDialog.h"

namespace hg {

template <class T>
class FieldTable;
class Button;
class GameObject;
class Text;

// The heart dialog: the heart count, the time to the next refill, and a full refill of hearts
// for 1000 coins.
class UIHeartInfo final : public UIDialog {
  public:
    static constexpr int32_t kRefillPrice = 1000;

    Ref<Text> uiHeartCount;
    Ref<GameObject> uiTimerObject;
    Ref<Text> timerText;
    Ref<Button> uiBtnAd;
    Ref<Button> uiBtnCoin;
    Ref<Button> uiBtnClose;

    static void Describe(FieldTable<UIHeartInfo>& fields);

    void Show() override;
    // Also puts away the heart and coin displays that the shop may have opened with it.
    void Hide() override;
    void UpdateHeartUI();
    void UpdateTimer();
    void UpdateCountdown();
    void OnWatchAd();
    void OnClaimFreeHeart();
    void OnBuyHeart();

  protected:
    void Start() override;
};

}  // namespace hg
