/*
 * Ends a lost level in one of two ways: both buttons hide the dialog and spend a heart, then one
 * restarts the level and the other returns home. The heart is spent before the game manager is
 * called, so the restart or the return comes after the charge.
 */
#include "ui/UIGameFail.h"

#include "game/GameManager.h"
#include "game/HeartManager.h"
#include "platform/assets/FieldTable.h"
#include "ui/ScreenSupport.h"

namespace hg {

void UIGameFail::Describe(FieldTable<UIGameFail>& fields) {
    fields.AddBase<UIDialog>();
    fields.Add("btnReplay", &UIGameFail::btnReplay);
    fields.Add("btnHome", &UIGameFail::btnHome);
}

void UIGameFail::Start() {
    Bind(btnReplay, this, &UIGameFail::OnReplay);
    Bind(btnHome, this, &UIGameFail::OnClose);
}

void UIGameFail::OnReplay() {
    Hide();
    PlayClick();
    if (HeartManager* hearts = HeartManager::Instance()) hearts->SpendHeart();
    if (GameManager* game = GameManager::Instance()) game->RePlay();
}

void UIGameFail::OnClose() {
    PlayClick();
    if (HeartManager* hearts = HeartManager::Instance()) hearts->SpendHeart();
    Hide();
    if (GameManager* game = GameManager::Instance()) game->ReturnToHome();
}

}  // namespace hg
