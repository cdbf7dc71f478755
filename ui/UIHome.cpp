/*
 * Fills the home screen from the stored level and the heart count, and turns its buttons into
 * calls on the game and on other screens. Start binds the buttons once; InitUI has to run again
 * before each showing to bring the level, the path and the heart button up to date. The coin text
 * is not part of InitUI: it changes when UpdateCoinText is called, as
 * UIManager::UpdateCoinDisplays does.
 */
#include "ui/UIHome.h"

#include <string>

#include "board/LevelManager.h"
#include "game/GameManager.h"
#include "game/HeartManager.h"
#include "platform/assets/FieldTable.h"
#include "platform/core/Log.h"
#include "ui/ScreenSupport.h"
#include "ui/UILevelCard.h"
#include "ui/UILevelPath.h"
#include "ui/UIManager.h"

namespace hg {

void UIHome::Describe(FieldTable<UIHome>& fields) {
    fields.AddBase<UIPanel>();
    fields.Add("levelText", &UIHome::levelText);
    fields.Add("coinText", &UIHome::coinText);
    fields.Add("playButton", &UIHome::playButton);
    fields.Add("btnSetting", &UIHome::btnSetting);
    fields.Add("btnHeart", &UIHome::btnHeart);
    fields.Add("addHeartObj", &UIHome::addHeartObj);
    fields.Add("btnCoin", &UIHome::btnCoin);
    fields.Add("levelPath", &UIHome::levelPath);
}

void UIHome::Start() {
    Bind(playButton, this, &UIHome::OnPlayButtonClicked);
    Bind(btnSetting, this, &UIHome::OnSetting);
    Bind(btnHeart, this, &UIHome::OnMoreHeart);
    Bind(btnCoin, this, &UIHome::OnShowShop);
    if (levelPath) {
        // Every card gets the play handler, since the card of the current level can change with
        // each Refresh. UILevelCard::ShowLevel leaves only the current one pressable.
        for (const Ref<UILevelCard>& card : levelPath->cards) {
            if (card) Bind(card->button, this, &UIHome::OnPlayButtonClicked);
        }
    }
}

void UIHome::InitUI() {
    const int level = CurrentLevel();
    UpdateLevelText(level);
    if (levelPath) {
        const LevelManager* levels = LevelManager::Instance();
        // Without a LevelManager the count is 0, and the path then switches all its cards off.
        levelPath->Refresh(level, levels ? static_cast<int32_t>(levels->LevelCount()) : 0);
    }
    UpdateHeartUI();
}

void UIHome::UpdateLevelText(int level) {
    SetText(levelText, std::to_string(level));
}

void UIHome::UpdateCoinText(int32_t currentCoins) {
    SetText(coinText, std::to_string(currentCoins));
}

void UIHome::UpdateHeartUI() {
    const HeartManager* hearts = HeartManager::Instance();
    // The add button works at 4 hearts or fewer, and not at all with infinite hearts or without a
    // HeartManager.
    const bool canAdd = hearts && hearts->GetHeart() <= 4 && !hearts->isInfiniteHeart;
    SetInteractable(btnHeart, canAdd);
    SetActive(addHeartObj, canAdd);
}

void UIHome::OnPlayButtonClicked() {
    const HeartManager* hearts = HeartManager::Instance();
    UIManager* ui = Manager();
    // Checked before Hide, so a player without hearts stays on the home screen under the heart
    // dialog. This only looks at the count and takes no heart; without a HeartManager play goes
    // ahead.
    if (hearts && hearts->GetHeart() <= 0) {
        if (ui && ui->uiHeartInfo) ui->uiHeartInfo->Show();
        return;
    }
    PlayClick();
    Hide();
    GameManager* game = GameManager::Instance();
    if (!game) {
        Log::Error("The play button found no GameManager to start the level");
        return;
    }
    if (ui && ui->uiGame) ui->uiGame->Show();
    game->LoadGame();
}

void UIHome::OnSetting() {
    PlayClick();
    if (UIManager* ui = Manager()) ui->ShowSetting();
}

void UIHome::OnMoreHeart() {
    Log::Info("OnMoreHeart");
    PlayClick();
    if (UIManager* ui = Manager(); ui && ui->uiHeartInfo) ui->uiHeartInfo->Show();
}

void UIHome::OnShowShop() {
    PlayClick();
    UIManager* ui = Manager();
    if (!ui) return;
    if (ui->uiCoinDisplay) ui->uiCoinDisplay->Show();
    if (ui->uiHeartDisplay) ui->uiHeartDisplay->Show();
    // Shown directly, not through UIManager::ShowPanel, which would hide the home screen first.
    if (ui->uiShop) ui->uiShop->Show();
}

}  // namespace hg
