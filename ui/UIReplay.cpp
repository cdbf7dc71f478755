/*
 * Wires two buttons to the two ways out of the dialog, one restarting the level through the heart
 * and game managers, the other resuming its timer.
 */
#include "ui/UIReplay.h"

#include "game/GameManager.h"
#include "game/HeartManager.h"
#include "platform/assets/FieldTable.h"
#include "ui/ScreenSupport.h"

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

void UIReplay::OnReplayBtnClick() {
    PlayClick();
    Hide();
    // The heart is spent before the level restarts; without a heart manager the replay still goes
    // ahead.
    if (HeartManager* hearts = HeartManager::Instance()) hearts->SpendHeart();
    if (GameManager* game = GameManager::Instance()) game->RePlay();
}

void UIReplay::OnCloseBtnClick() {
    PlayClick();
    if (GameManager* game = GameManager::Instance()) game->ResumeTimer();
    Hide();
}

}  // namespace hg
