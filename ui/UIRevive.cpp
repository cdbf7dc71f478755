/*
 * Offers buttons that each start with a click sound; the coin button checks the balance in
 * GameManager and either charges it or sends the player to the shop, and closing leads on to the
 * game-fail screen.
 */
#include "ui/UIRevive.h"

#include "game/GameManager.h"
#include "platform/assets/FieldTable.h"
#include "ui/ScreenSupport.h"
#include "ui/UIManager.h"

namespace hg {

void UIRevive::Describe(FieldTable<UIRevive>& fields) {
    fields.AddBase<UIDialog>();
    fields.Add("btnPlayByAd", &UIRevive::btnPlayByAd);
    fields.Add("btnPlayByCoin", &UIRevive::btnPlayByCoin);
    fields.Add("btnClose", &UIRevive::btnClose);
}

void UIRevive::Start() {
    Bind(btnPlayByAd, this, &UIRevive::OnPlayByAd);
    Bind(btnPlayByCoin, this, &UIRevive::OnPlayByCoin);
    Bind(btnClose, this, &UIRevive::OnClose);
}

void UIRevive::OnPlayByAd() {
    PlayClick();
}

void UIRevive::OnPlayByCoin() {
    PlayClick();
    GameManager* game = GameManager::Instance();
    if (!game) return;
    // Exactly 900 coins is enough and leaves 0; with 899 the shop opens, nothing is charged and
    // this dialog stays open.
    if (game->GetCoin() < kRevivePrice) {
        if (UIManager* ui = Manager(); ui && ui->uiShop) ui->uiShop->Show();
        return;
    }
    game->SpendCoins(kRevivePrice);
    HideWithEffect();
}

void UIRevive::OnClose() {
    PlayClick();
    HideWithEffect();
    if (UIManager* ui = Manager(); ui && ui->uiGameFail) ui->uiGameFail->Show();
}

}  // namespace hg
