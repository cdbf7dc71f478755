/*
 * Gives the game one place to show, hide and update its screens, and passes the calls on to
 * whichever of them are set. A screen reference that is empty is skipped, so a scene may lack some
 * of them. Messages given to Tell wait in a queue for the one toast, and LateUpdate keeps that
 * queue moving. The same frame step watches the preference store and reports a saving problem once
 * for as long as it lasts.
 */
#include "ui/UIManager.h"

#include "game/LocalizationManager.h"
#include "platform/assets/FieldTable.h"
#include "platform/prefs/PreferenceStore.h"

namespace hg {

void UIManager::Describe(FieldTable<UIManager>& fields) {
    fields.Add("uiGame", &UIManager::uiGame);
    fields.Add("uiHome", &UIManager::uiHome);
    fields.Add("uiShop", &UIManager::uiShop);
    fields.Add("uiShopTab", &UIManager::uiShopTab);
    fields.Add("uiPauseDialog", &UIManager::uiPauseDialog);
    fields.Add("uiConfirmDialog", &UIManager::uiConfirmDialog);
    fields.Add("uiRewardDialog", &UIManager::uiRewardDialog);
    fields.Add("uiMoreHeartDialog", &UIManager::uiMoreHeartDialog);
    fields.Add("uiSetting", &UIManager::uiSetting);
    fields.Add("uiRevive", &UIManager::uiRevive);
    fields.Add("uiOutOfTime", &UIManager::uiOutOfTime);
    fields.Add("uiGameFail", &UIManager::uiGameFail);
    fields.Add("uiGameSuccess", &UIManager::uiGameSuccess);
    fields.Add("barHeartManager", &UIManager::barHeartManager);
    fields.Add("uiHeartInfo", &UIManager::uiHeartInfo);
    fields.Add("uiToast", &UIManager::uiToast);
    fields.Add("uiBuyItem", &UIManager::uiBuyItem);
    fields.Add("uiTutorial", &UIManager::uiTutorial);
    fields.Add("uiCoinDisplay", &UIManager::uiCoinDisplay);
    fields.Add("uiHeartDisplay", &UIManager::uiHeartDisplay);
    fields.Add("uiReplay", &UIManager::uiReplay);
    fields.Add("uiTip", &UIManager::uiTip);
    fields.Add("saveProblemNoticeKey", &UIManager::saveProblemNoticeKey);
}

void UIManager::ShowPanel(UIPanel* panel) {
    // Hiding comes first because the panel asked for may be among those hidden here. A null panel
    // leaves all four hidden.
    HideAllPanels();
    if (panel) panel->Show();
}

void UIManager::ShowDialog(UIDialog* dialog) {
    if (dialog) dialog->Show();
}

void UIManager::HideDialog(UIDialog* dialog) {
    if (dialog) dialog->Hide();
}

// The result tells the caller whether there was a settings dialog to show.
bool UIManager::ShowSetting() {
    if (!uiSetting) return false;
    uiSetting->Show(UISetting::SettingType::Pause);
    return true;
}

// Queues the message and tries at once, so with a free toast the first one in line need not wait
// for LateUpdate.
void UIManager::Tell(std::string message, float seconds) {
    notices_.emplace_back(std::move(message), seconds);
    ShowNextNotice();
}

void UIManager::ShowNextNotice() {
    // One notice goes up per call, and only on a free toast. Of two messages told in a row, the
    // second stays queued until a later call finds the first one gone.
    if (notices_.empty() || !uiToast || uiToast->isShowing) return;
    uiToast->ShowToast(notices_.front().first, notices_.front().second);
    // Removed only after ShowToast, whose arguments are read from this entry.
    notices_.pop_front();
}

void UIManager::HideAllPanels() {
    if (uiGame) uiGame->Hide();
    if (uiHome) uiHome->Hide();
    if (uiSetting) uiSetting->Hide();
    if (uiShop) uiShop->Hide();
}

// The clock has not ticked yet, and will not while the tip is up: it shows the level's time
// under the card, not the last level's.
void UIManager::ShowLevelTip(int32_t level, std::string_view textKey) {
    if (uiGame) uiGame->UpdateTimerDisplay(0);
    if (uiTip) uiTip->ShowTip(level, textKey);
}

void UIManager::UpdateGameScreen() {
    if (uiGame) uiGame->UpdateUI();
}

void UIManager::ShowGameScreen() {
    if (uiGame) uiGame->Show();
}

void UIManager::HideGameScreen() {
    if (uiGame) uiGame->Hide();
}

void UIManager::ShowHome() {
    if (!uiHome) return;
    // The level, path and heart button are brought up to date before the screen comes up.
    uiHome->InitUI();
    uiHome->Show();
}

void UIManager::ShowGameSuccess() {
    if (!uiGameSuccess) return;
    // InitUI must come first: it notes the level run and number that the payment later relies on,
    // and turns the buttons off and transparent. Show then starts the fades that end by turning
    // them on.
    uiGameSuccess->InitUI();
    uiGameSuccess->Show();
}

void UIManager::SetTutorialVisible(bool visible) {
    if (!uiTutorial) return;
    if (visible) {
        uiTutorial->Show();
    } else {
        uiTutorial->Hide();
    }
}

void UIManager::ShowOutOfTime() {
    if (uiCoinDisplay) uiCoinDisplay->Show();
    if (uiOutOfTime) uiOutOfTime->Show();
}

void UIManager::HideLevelResults() {
    // Each result is hidden only if it is up, so the Hide of a closed one, with whatever it does
    // besides, does not run.
    if (uiGameSuccess && uiGameSuccess->IsShown()) uiGameSuccess->UIPanel::Hide();
    if (uiOutOfTime && uiOutOfTime->IsOpen()) uiOutOfTime->Hide();
    if (uiGameFail && uiGameFail->IsOpen()) uiGameFail->Hide();
    if (uiTip && uiTip->IsOpen()) uiTip->Hide();
}

void UIManager::ShowNotice(std::string_view textKey) {
    if (!uiToast) return;
    const std::string* text = LocalizationManager::GetInstance().Find(textKey);
    // A key without a translation is shown as it stands. This goes straight to the toast, past the
    // queue that Tell fills.
    uiToast->ShowToast(text ? *text : std::string(textKey), kNoticeSeconds);
}

void UIManager::CloseBoosterPanel() {
    if (uiGame) uiGame->OnCloseBoosterPanel();
}

void UIManager::UpdateHeartDisplays() {
    // The heart count appears in three places, and a change has to reach them all; the home screen
    // also switches its add button here.
    if (barHeartManager) barHeartManager->UpdateHeartUI();
    if (uiHeartDisplay) uiHeartDisplay->UpdateHeartUI();
    if (uiHome) uiHome->UpdateHeartUI();
}

void UIManager::UpdateCoinDisplays(int32_t coins) {
    if (uiCoinDisplay) uiCoinDisplay->UpdateCoinText(coins);
    if (uiHome) uiHome->UpdateCoinText(coins);
}

bool UIManager::IsFreezing() const {
    // Without a game screen nothing counts as freezing.
    return uiGame && uiGame->isFreezing;
}

void UIManager::OnFreezing() {
    if (uiGame) uiGame->OnFreezing();
}

void UIManager::OnHammer() {
    if (uiGame) uiGame->OnHammer();
}

void UIManager::OnMagic() {
    if (uiGame) uiGame->OnMagic();
}

void UIManager::OnHint() {
    if (uiGame) uiGame->OnHint();
}

void UIManager::ShowBuyItem(PropType type) {
    if (uiCoinDisplay) uiCoinDisplay->Show();
    if (uiBuyItem) uiBuyItem->Show(type);
}

void UIManager::LateUpdate() {
    // Goes before the queue, so a saving problem gets the free toast first and the waiting notices
    // follow.
    TellSaveProblemOnce();
    ShowNextNotice();
}

void UIManager::TellSaveProblemOnce() {
    const PreferenceStore& store = PreferenceStore::Instance();
    if (!store.HasProblem()) {
        // Once the problem is gone the notice is armed again, so a later problem is told anew.
        saveProblemTold_ = false;
        return;
    }
    if (saveProblemTold_ || !uiToast) return;
    // A toast already up drops the request; try again next frame rather than lose the notice.
    if (uiToast->isShowing) return;
    const std::string* notice = LocalizationManager::GetInstance().Find(saveProblemNoticeKey);
    uiToast->ShowToast(notice ? *notice : saveProblemNoticeKey, kSaveProblemSeconds);
    // Set only once the toast has been asked for; the returns above leave it unset, so the next
    // frame tries again.
    saveProblemTold_ = true;
}

}  // namespace hg
