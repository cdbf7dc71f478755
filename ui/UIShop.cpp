#include "ui/UIShop.h"

#include "game/GameManager.h"
#include "platform/assets/FieldTable.h"
#include "ui/ScreenSupport.h"
#include "ui/UIManager.h"

namespace hg {

void UIShop::Describe(FieldTable<UIShop>& fields) {
    fields.AddBase<UIPanel>();
    fields.Add("btnClose", &UIShop::btnClose);
}

void UIShop::Start() {
    Bind(btnClose, this, &UIShop::Hide);
}

void UIShop::Show() {
    UIPanel::Show();
    GameManager* game = GameManager::Instance();
    if (game) game->PauseLevel(GameManager::PauseBy::Shop);
}

// Every screen change hides the shop along with the panels. A shop that is not open then
// neither clicks nor resumes a level another dialog has paused, but the coin and heart
// counters that the screen before left up still go: a level starts without them.
void UIShop::Hide() {
    if (IsShown()) {
        PlayClick();
        UIPanel::Hide();
        if (GameManager* game = GameManager::Instance()) {
            game->ResumeLevel(GameManager::PauseBy::Shop);
        }
    }
    UIManager* ui = Manager();
    if (!ui) return;
    if (ui->uiCoinDisplay) ui->uiCoinDisplay->Hide();
    if (ui->uiHeartDisplay) ui->uiHeartDisplay->Hide();
}

}  // namespace hg
