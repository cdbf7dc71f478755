#include "ui/UIReplay.h"

#include "game/GameManager.h"
#include "game/HeartManager.h"
#include "platform/assets/FieldTable.h"
#include "ui/ScreenSupport.h"
#include "ui/UIManager.h"

namespace hg {

void UIReplay::Describe(FieldTable<UIReplay>& fields) {
    fields.AddBase<UIDialog>();
    fields.Add("replayBtn", &UIReplay::replayBtn);
    fields.Add("closeBtn", &UIReplay::closeBtn);
}

void UIReplay::Start() {
    Bind(replayBtn, this, &UIReplay::OnReplayBtnClick);
    Bind(closeBtn, this, &UIReplay::OnCloseBtnClick);
}

// The last block may have left while the dialog was open: a won level is not replayed, and
// costs nothing. With no heart to spend the heart dialog comes instead, and the clock stays
// held until it closes.
void UIReplay::OnReplayBtnClick() {
    PlayClick();
    Hide();
    GameManager* game = GameManager::Instance();
    if (!game) return;
    if (game->currentState == GameState::LevelComplete) {
        game->ReleaseClock(GameManager::ClockHold::Prompt);
        return;
    }
    HeartManager* hearts = HeartManager::Instance();
    if (hearts && !hearts->SpendHeart()) {
        if (UIManager* ui = Manager(); ui && ui->uiHeartInfo) {
            ui->uiHeartInfo->Show();
            return;
        }
        game->ReleaseClock(GameManager::ClockHold::Prompt);
        return;
    }
    game->RePlay();
}

void UIReplay::OnCloseBtnClick() {
    PlayClick();
    if (GameManager* game = GameManager::Instance())
        game->ReleaseClock(GameManager::ClockHold::Prompt);
    Hide();
}

}  // namespace hg
