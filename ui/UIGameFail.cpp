#include "ui/UIGameFail.h"

#include "game/GameManager.h"
#include "game/HeartManager.h"
#include "platform/assets/FieldTable.h"
#include "ui/ScreenSupport.h"
#include "ui/UIManager.h"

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

// With no heart left the level cannot be played again: the heart dialog comes over this one,
// as from the home screen's play button, and this dialog stays for when it closes.
void UIGameFail::OnReplay() {
    HeartManager* hearts = HeartManager::Instance();
    if (hearts && !hearts->SpendHeart()) {
        PlayClick();
        if (UIManager* ui = Manager(); ui && ui->uiHeartInfo) ui->uiHeartInfo->Show();
        return;
    }
    Hide();
    PlayClick();
    if (GameManager* game = GameManager::Instance()) game->RePlay();
}

void UIGameFail::OnClose() {
    PlayClick();
    if (HeartManager* hearts = HeartManager::Instance()) hearts->SpendHeart();
    Hide();
    if (GameManager* game = GameManager::Instance()) game->ReturnToHome();
}

}  // namespace hg
