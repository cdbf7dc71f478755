#pragma once

#include <cstdint>

#include "platform/core/Object.h"
#include "ui/UIDialog.h"

namespace hg {

template <class T>
class FieldTable;
class Button;

// A second chance for 900 coins. In the scene, but nothing in the game opens it.
class UIRevive final : public UIDialog {
  public:
    static constexpr int32_t kRevivePrice = 900;

    Ref<Button> btnPlayByAd;
    Ref<Button> btnPlayByCoin;
    Ref<Button> btnClose;

    static void Describe(FieldTable<UIRevive>& fields);

    void OnPlayByAd();
    void WatchAds() {}
    // Too few coins: the shop opens.
    void OnPlayByCoin();
    void OnClose();

  protected:
    void Start() override;
};

}  // namespace hg
