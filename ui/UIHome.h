#pragma once

#include <cstdint>

#include "platform/core/Object.h"
#include "ui/UIPanel.h"

namespace hg {

template <class T>
class FieldTable;
class Button;
class GameObject;
class Text;
class UILevelPath;

// The home screen between levels: the level to play next on the way through the levels, the
// coins, the play button and the buttons for settings, hearts and the shop.
class UIHome final : public UIPanel {
  public:
    Ref<Text> levelText;
    Ref<Text> coinText;
    Ref<Button> playButton;
    Ref<Button> btnSetting;
    Ref<Button> btnHeart;
    Ref<GameObject> addHeartObj;
    Ref<Button> btnCoin;
    // The strip of levels round the one to play next; its card of that level plays it too.
    Ref<UILevelPath> levelPath;

    static void Describe(FieldTable<UIHome>& fields);

    void InitUI();
    void UpdateLevelText(int level);
    void UpdateHeartUI();
    void UpdateCoinText(int32_t currentCoins);
    // Needs a heart: without one the heart dialog opens instead of a level.
    void OnPlayButtonClicked();
    void OnSetting();
    void OnMoreHeart();
    void OnShowShop();

  protected:
    void Start() override;
};

}  // namespace hg
