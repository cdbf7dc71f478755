#include "ui/UIOutOfTime.h"

#include "game/GameManager.h"
#include "platform/assets/FieldTable.h"
#include "ui/RewardedVideo.h"
#include "ui/ScreenSupport.h"
#include "ui/UIManager.h"

namespace hg {

void UIOutOfTime::Describe(FieldTable<UIOutOfTime>& fields) {
    fields.AddBase<UIDialog>();
    fields.Add("btnClose", &UIOutOfTime::btnClose);
    fields.Add("btnContinueByCoin", &UIOutOfTime::btnContinueByCoin);
    fields.Add("btnContinueByAds", &UIOutOfTime::btnContinueByAds);
}

void UIOutOfTime::Start() {
    Bind(btnClose, this, &UIOutOfTime::OnCloseClicked);
    Bind(btnContinueByCoin, this, &UIOutOfTime::OnContinueByCoinClicked);
    Bind(btnContinueByAds, this, &UIOutOfTime::OnContinueByAdsClicked);
}

// A block released at 00:00 may still slide out and win the level under this dialog: the
// dialog then only closes, the win comes on its own screen, and more time costs nothing.
bool UIOutOfTime::WonMeanwhile(GameManager& game) {
    if (game.currentState != GameState::LevelComplete) return false;
    Hide();
    return true;
}

void UIOutOfTime::OnCloseClicked() {
    PlayClick();
    GameManager* game = GameManager::Instance();
    if (game && WonMeanwhile(*game)) return;
    if (game) game->SetGameState(GameState::GameOver);
    Hide();
    if (UIManager* ui = Manager(); ui && ui->uiGameFail) ui->uiGameFail->Show();
}

void UIOutOfTime::OnContinueByCoinClicked() {
    PlayClick();
    GameManager* game = GameManager::Instance();
    if (!game || WonMeanwhile(*game) || !game->HasEnoughCoins(kContinuePrice)) return;
    const GameState state = game->GetGameState();
    if (state == GameState::InPause || state == GameState::OutOfTimer) {
        game->SetGameState(GameState::Playing);
    }
    game->SpendCoins(kContinuePrice);
    Hide();
    game->ExtendTimer(kExtraSeconds);
}

// More time is worth something only to the level that ran out of it: a reward that comes
// after this dialog has closed pays nothing.
void UIOutOfTime::OnContinueByAdsClicked() {
    OpenRewardedVideo({VideoPrize::Nothing(), WhileShowing(*this), [ref = Ref<UIOutOfTime>(this)] {
                           if (UIOutOfTime* self = ref.Get()) self->ContinueLevel();
                       }});
}

void UIOutOfTime::ContinueLevel() {
    GameManager* game = GameManager::Instance();
    if (!game || WonMeanwhile(*game)) return;
    const GameState state = game->GetGameState();
    if (state == GameState::InPause || state == GameState::OutOfTimer) {
        game->SetGameState(GameState::Playing);
    }
    game->ExtendTimer(kExtraSeconds);
    Hide();
}

}  // namespace hg
