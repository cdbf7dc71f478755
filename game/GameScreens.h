#pragma once

#include <cstdint>
#include <string_view>

#include "board/PropType.h"

namespace hg {

// The screens the game flow drives, as the flow sees them. The UI layer's UIManager
// implements this, so the flow never reaches up into the screens' own code.
class GameScreens {
  public:
    virtual ~GameScreens() = default;

    virtual void HideAllPanels() = 0;
    // The in-game panel: refresh its texts (level label, end of a freeze), show, hide.
    virtual void UpdateGameScreen() = 0;
    virtual void ShowGameScreen() = 0;
    virtual void HideGameScreen() = 0;
    // The home panel, initialised and shown.
    virtual void ShowHome() = 0;
    // The success dialog, initialised and shown.
    virtual void ShowGameSuccess() = 0;
    virtual void SetTutorialVisible(bool visible) = 0;
    // Time is up: the coin display and the out-of-time dialog, in this order.
    virtual void ShowOutOfTime() = 0;
    // The screens that end a level (the win screen, the out-of-time and lost-level dialogs)
    // and the tip it opened with go, those that are up: another level starts or the player
    // goes home.
    virtual void HideLevelResults() = 0;
    // The tip level `level` opens with (the text table's key `textKey`), unless the player has
    // dismissed it before; the level pauses while it is up.
    virtual void ShowLevelTip(int32_t level, std::string_view textKey) = 0;
    // A short notice with the text of the table under `textKey`.
    virtual void ShowNotice(std::string_view textKey) = 0;
    // A board booster acted: the in-game screen closes its booster panel.
    virtual void CloseBoosterPanel() = 0;
    // The hearts changed: the heart bar, the heart panel and the home screen, in this order,
    // show them again. Screens without heart displays have nothing to refresh.
    virtual void UpdateHeartDisplays() {}
    // The balance changed: the coin display and the home screen show it.
    virtual void UpdateCoinDisplays(int32_t coins) = 0;

    // The boosters as the in-game screen runs them: whether a freeze of the clock is running,
    // a freeze started, and Hammer or Magic armed to wait for the player's block.
    virtual bool IsFreezing() const = 0;
    virtual void OnFreezing() = 0;
    virtual void OnHammer() = 0;
    virtual void OnMagic() = 0;
    // The hint: the next drag of a shortest way to clear the board, shown by the hand.
    virtual void OnHint() = 0;
    // No use of the booster left: the coin display and the booster's purchase dialog, when
    // the scene has one.
    virtual bool HasBuyItem() const = 0;
    virtual void ShowBuyItem(PropType type) = 0;
};

}  // namespace hg
