#pragma once

#include "game/GameScreens.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace hg {

template <class T>
class FieldTable;
class UIGame;
class UIGameSuccess;
class UIHome;
class UIPanel;
class UITutorial;

// Holds a reference to every screen; the game flow reaches the screens through it.
class UIManager final : public Component, public GameScreens {
  public:
    Ref<UIGame> uiGame;
    Ref<UIHome> uiHome;
    Ref<UIPanel> uiShop;
    Ref<UIPanel> uiSetting;
    Ref<UIPanel> uiOutOfTime;
    Ref<UIGameSuccess> uiGameSuccess;
    Ref<UITutorial> uiTutorial;
    Ref<UIPanel> uiCoinDisplay;

    static void Describe(FieldTable<UIManager>& fields);

    void ShowPanel(UIPanel* panel);

    // GameScreens.
    void HideAllPanels() override;
    void UpdateGameScreen() override;
    void ShowGameScreen() override;
    void HideGameScreen() override;
    void ShowHome() override;
    void ShowGameSuccess() override;
    void SetTutorialVisible(bool visible) override;
    void ShowOutOfTime() override;
    void CloseBoosterPanel() override;
};

}  // namespace hg
