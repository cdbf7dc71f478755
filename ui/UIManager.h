#pragma once

#include <deque>
#include <string>
#include <utility>

#include "game/GameScreens.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "ui/BarHeartManager.h"
#include "ui/UIBuyItem.h"
#include "ui/UICoinDisplay.h"
#include "ui/UIDialog.h"
#include "ui/UIGame.h"
#include "ui/UIGameFail.h"
#include "ui/UIGameSuccess.h"
#include "ui/UIHeartDisplay.h"
#include "ui/UIHeartInfo.h"
#include "ui/UIHome.h"
#include "ui/UIOutOfTime.h"
#include "ui/UIPanel.h"
#include "ui/UIReplay.h"
#include "ui/UIRevive.h"
#include "ui/UISetting.h"
#include "ui/UIShop.h"
#include "ui/UITip.h"
#include "ui/UIToast.h"
#include "ui/UITutorial.h"

namespace hg {

template <class T>
class FieldTable;

// Holds a reference to every screen; the game flow reaches the screens through it.
class UIManager final : public Component, public GameScreens {
  public:
    Ref<UIGame> uiGame;
    Ref<UIHome> uiHome;
    Ref<UIShop> uiShop;
    Ref<UIPanel> uiShopTab;
    Ref<UIDialog> uiPauseDialog;
    Ref<UIDialog> uiConfirmDialog;
    Ref<UIDialog> uiRewardDialog;
    Ref<UIDialog> uiMoreHeartDialog;
    Ref<UISetting> uiSetting;
    Ref<UIRevive> uiRevive;
    Ref<UIOutOfTime> uiOutOfTime;
    Ref<UIGameFail> uiGameFail;
    Ref<UIGameSuccess> uiGameSuccess;
    Ref<BarHeartManager> barHeartManager;
    Ref<UIHeartInfo> uiHeartInfo;
    Ref<UIToast> uiToast;
    Ref<UIBuyItem> uiBuyItem;
    Ref<UITutorial> uiTutorial;
    Ref<UICoinDisplay> uiCoinDisplay;
    Ref<UIHeartDisplay> uiHeartDisplay;
    Ref<UIReplay> uiReplay;
    Ref<UITip> uiTip;
    // The text table's key of the notice shown once when the store cannot keep the player's
    // progress; the log says why.
    std::string saveProblemNoticeKey = "save_problem";

    static void Describe(FieldTable<UIManager>& fields);

    void ShowPanel(UIPanel* panel);
    void ShowDialog(UIDialog* dialog);
    void HideDialog(UIDialog* dialog);
    // The settings dialog, opened as a pause of what is on screen; false when the scene has none.
    bool ShowSetting();
    // Shows a message on the toast for `seconds`; while another is up it waits its turn, where
    // the toast itself would drop it.
    void Tell(std::string message, float seconds);

    // GameScreens.
    void HideAllPanels() override;
    void UpdateGameScreen() override;
    void ShowGameScreen() override;
    void HideGameScreen() override;
    void ShowHome() override;
    void ShowGameSuccess() override;
    void SetTutorialVisible(bool visible) override;
    void ShowOutOfTime() override;
    void HideLevelResults() override;
    void ShowLevelTip(int32_t level, std::string_view textKey) override;
    void ShowNotice(std::string_view textKey) override;
    void CloseBoosterPanel() override;
    void UpdateHeartDisplays() override;
    void UpdateCoinDisplays(int32_t coins) override;
    bool IsFreezing() const override;
    void OnFreezing() override;
    void OnHammer() override;
    void OnMagic() override;
    void OnHint() override;
    bool HasBuyItem() const override { return static_cast<bool>(uiBuyItem); }
    void ShowBuyItem(PropType type) override;

    // How long the notice that progress is not being saved stays on screen.
    static constexpr float kSaveProblemSeconds = 6;
    // How long a notice of the game flow stays on screen.
    static constexpr float kNoticeSeconds = 3;

  protected:
    void LateUpdate() override;

  private:
    // The player learns once, on screen, that progress is not being saved: the store cannot
    // write its file or refused it at start. Told again only after saving has worked meanwhile.
    void TellSaveProblemOnce();

    void ShowNextNotice();

    bool saveProblemTold_ = false;
    std::deque<std::pair<std::string, float>> notices_;
};

}  // namespace hg
