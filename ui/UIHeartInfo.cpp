/*
 * Shows the heart count with a countdown to the next heart and sells a full refill for coins. Show
 * fills in the count through UpdateHeartUI, which hands over to UpdateTimer while hearts are low
 * and a heart timer runs. UpdateTimer starts a tick once a second; the tick that finds the time
 * run out adds a heart and calls UpdateHeartUI again, which closes the loop.
 */
#include "ui/UIHeartInfo.h"

#include "game/GameManager.h"
#include "game/HeartManager.h"
#include "platform/assets/FieldTable.h"
#include "platform/prefs/PreferenceStore.h"
#include "ui/HeartCounter.h"
#include "ui/ScreenSupport.h"
#include "ui/UIManager.h"

namespace hg {
namespace {

// Starting and cancelling the countdown both go by this name, so they must keep using the same
// one.
constexpr const char* kCountdown = "UpdateCountdown";

}  // namespace

void UIHeartInfo::Describe(FieldTable<UIHeartInfo>& fields) {
    fields.AddBase<UIDialog>();
    fields.Add("uiHeartCount", &UIHeartInfo::uiHeartCount);
    fields.Add("uiTimerObject", &UIHeartInfo::uiTimerObject);
    fields.Add("timerText", &UIHeartInfo::timerText);
    fields.Add("uiBtnAd", &UIHeartInfo::uiBtnAd);
    fields.Add("uiBtnCoin", &UIHeartInfo::uiBtnCoin);
    fields.Add("uiBtnClose", &UIHeartInfo::uiBtnClose);
}

void UIHeartInfo::Start() {
    Bind(uiBtnAd, this, &UIHeartInfo::OnWatchAd);
    Bind(uiBtnCoin, this, &UIHeartInfo::OnBuyHeart);
    Bind(uiBtnClose, this, &UIHeartInfo::Hide);
}

void UIHeartInfo::Show() {
    UIDialog::Show();
    UpdateHeartUI();
}

// Opened in place of the replay prompt, the dialog held the level clock.
void UIHeartInfo::Hide() {
    PlayClick();
    UIDialog::Hide();
    if (GameManager* game = GameManager::Instance())
        game->ReleaseClock(GameManager::ClockHold::Prompt);
    if (UIManager* ui = Manager()) {
        if (ui->uiHeartDisplay) ui->uiHeartDisplay->Hide();
        if (ui->uiCoinDisplay) ui->uiCoinDisplay->Hide();
    }
}

void UIHeartInfo::UpdateHeartUI() {
    const HeartManager* hearts = HeartManager::Instance();
    if (!hearts) return;
    const int32_t count = hearts->GetHeart();
    SetText(uiHeartCount, std::to_string(count));
    // At 4 hearts or fewer the timer shows if one is running; from 5 up it is hidden whatever the
    // heart timer says.
    if (count > 4) {
        SetActive(uiTimerObject, false);
        return;
    }
    const bool counting = hearts->HasHeartTimer();
    SetActive(uiTimerObject, counting);
    if (counting) UpdateTimer();
}

void UIHeartInfo::UpdateTimer() {
    const HeartManager* hearts = HeartManager::Instance();
    if (!hearts) return;
    SetText(timerText, HeartCounter::FormatTime(hearts->GetHeartTimer()));
    // One countdown at a time: each showing of the dialog would otherwise start another, and
    // the countdowns would pile up and each add a heart.
    CancelInvoke(kCountdown);
    InvokeRepeating(kCountdown, 1, 1, [this] { UpdateCountdown(); });
}

void UIHeartInfo::UpdateCountdown() {
    HeartManager* hearts = HeartManager::Instance();
    if (!hearts) return;
    const int32_t seconds = hearts->GetHeartTimer();
    SetText(timerText, HeartCounter::FormatTime(seconds));
    if (seconds > 0) return;
    // Cancelled before UpdateHeartUI, which may start a new countdown under the same name;
    // cancelling afterwards would stop that one too.
    CancelInvoke(kCountdown);
    hearts->AddHeart();
    UpdateHeartUI();
}

void UIHeartInfo::OnWatchAd() {
    PlayClick();
}

void UIHeartInfo::OnClaimFreeHeart() {
    PlayClick();
}

void UIHeartInfo::OnBuyHeart() {
    PlayClick();
    GameManager* game = GameManager::Instance();
    HeartManager* hearts = HeartManager::Instance();
    UIManager* ui = Manager();
    if (!game || !hearts) return;
    // With 999 coins the shop opens with both displays, nothing is spent and this dialog is not
    // closed; 1000 coins are enough.
    if (game->GetCoin() < kRefillPrice) {
        if (ui) {
            if (ui->uiHeartDisplay) ui->uiHeartDisplay->Show();
            if (ui->uiCoinDisplay) ui->uiCoinDisplay->Show();
            if (ui->uiShop) ui->uiShop->Show();
        }
        return;
    }
    {
        PreferenceStore::Batch batch;  // the price and the hearts in one write
        game->SpendCoins(kRefillPrice);
        hearts->RefillHeart();
    }
    UpdateHeartUI();
    // Hide also lets go of the Prompt clock hold and puts the displays away, so a purchase ends
    // just as the close button does.
    Hide();
}

}  // namespace hg
