#include "ui/Screens.h"

#include <string>

#include "game/GameManager.h"
#include "game/GameScreens.h"
#include "game/SoundManager.h"
#include "platform/assets/FieldTable.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace hg {
namespace {

int CurrentLevel() {
    const GameManager* game = GameManager::Instance();
    return game ? game->GetCurrentLevel() : 1;
}

void SetText(const Ref<Text>& label, std::string value) {
    if (label) label->text = std::move(value);
}

void PlayClick() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX("clickSfx", 1);
}

// Calls `handler` on the screen at each click of `button`, for as long as the screen lives;
// an empty button field binds nothing.
template <typename Screen>
void Bind(const Ref<Button>& button, Screen* screen, void (Screen::*handler)()) {
    if (!button) return;
    button->onClick.Subscribe([ref = Ref<Screen>(screen), handler] {
        if (Screen* alive = ref.Get()) (alive->*handler)();
    });
}

}  // namespace

void UIHome::Describe(FieldTable<UIHome>& fields) {
    fields.AddBase<UIPanel>();
    fields.Add("txtLevel", &UIHome::txtLevel);
    fields.Add("playButton", &UIHome::playButton);
}

void UIHome::Start() {
    Bind(playButton, this, &UIHome::OnPlayButtonClicked);
}

void UIHome::OnPlayButtonClicked() {
    // Without a heart no level starts; the heart dialog that offers more comes with hearts.
    if (!HasHeartToPlay()) return;
    PlayClick();
    Hide();
    GameManager* game = GameManager::Instance();
    if (!game) {
        Log::Error("The play button found no GameManager to start the level");
        return;
    }
    if (GameScreens* screens = game->Screens()) screens->ShowGameScreen();
    game->LoadGame();
}

// Hearts are not kept yet, so nothing stops a level from starting; the heart check goes here.
bool UIHome::HasHeartToPlay() const {
    return true;
}

void UIHome::InitUI() {
    UpdateLevelText(CurrentLevel());
    UpdateHeartUI();
}

void UIHome::UpdateLevelText(int level) {
    SetText(txtLevel, Format("第{0}关", level));
}

void UIGame::Describe(FieldTable<UIGame>& fields) {
    fields.AddBase<UIPanel>();
    fields.Add("txtLevel", &UIGame::txtLevel);
    fields.Add("txtTime", &UIGame::txtTime);
    fields.Add("boosterPanel", &UIGame::boosterPanel);
}

void UIGame::Start() {
    // The clock's text follows every change of the time left.
    if (GameManager* game = GameManager::Instance()) {
        game->OnTimerChanged.Subscribe([this, ref = Ref<UIGame>(this)](float) {
            if (!ref) return;
            if (const GameManager* g = GameManager::Instance())
                SetText(txtTime, g->GetFormattedTime());
        });
    }
}

void UIGame::Show() {
    UIPanel::Show();
}

void UIGame::Hide() {
    PlayClick();
    UIPanel::Hide();
}

void UIGame::UpdateUI() {
    SetText(txtLevel, Format("第{0}关", CurrentLevel()));
    StopFreezing();
}

// The freeze booster arrives with the booster buttons; until then no freeze can be running.
void UIGame::StopFreezing() {
    isFreezing = false;
}

void UIGame::OnCloseBoosterPanel() {
    if (GameManager* game = GameManager::Instance()) game->SetGameState(GameState::Playing);
    if (boosterPanel) boosterPanel->SetActive(false);
}

void UIGameSuccess::Describe(FieldTable<UIGameSuccess>& fields) {
    fields.AddBase<UIPanel>();
    fields.Add("uiLevel", &UIGameSuccess::uiLevel);
    fields.Add("uiTextReward", &UIGameSuccess::uiTextReward);
    fields.Add("uiTextX2Reward", &UIGameSuccess::uiTextX2Reward);
    fields.Add("btnHome", &UIGameSuccess::btnHome);
    fields.Add("btnContinue", &UIGameSuccess::btnContinue);
    fields.Add("rewardCoins", &UIGameSuccess::rewardCoins);
}

void UIGameSuccess::Start() {
    Bind(btnContinue, this, &UIGameSuccess::OnContinueClicked);
    Bind(btnHome, this, &UIGameSuccess::OnHomeClicked);
}

void UIGameSuccess::InitUI() {
    SetText(uiLevel, Format("第{0}关", CurrentLevel()));
    SetText(uiTextReward, std::to_string(rewardCoins));
    SetText(uiTextX2Reward, std::to_string(2 * static_cast<int64_t>(rewardCoins)));
    SetPaymentButtonsInteractable(false);
}

void UIGameSuccess::Show() {
    UIPanel::Show();
    SetPaymentButtonsInteractable(true);
}

void UIGameSuccess::OnContinueClicked() {
    PlayClick();
    GameManager* game = GameManager::Instance();
    if (!game) {
        Log::Error("The continue button found no GameManager to pay the reward");
        return;
    }
    game->AddCoins(rewardCoins);
    // One payment per win: the button stays off until the next win screen.
    SetPaymentButtonsInteractable(false);
    // The next level loads as soon as the reward is paid; the coins' flight to the counter,
    // which will run first, is not built yet.
    game->LoadNextLevel();
    UIPanel::Hide();
}

void UIGameSuccess::OnHomeClicked() {
    PlayClick();
    UIPanel::Hide();
    if (GameManager* game = GameManager::Instance()) game->ReturnToHome();
}

void UIGameSuccess::SetPaymentButtonsInteractable(bool interactable) {
    if (btnContinue) btnContinue->interactable = interactable;
}

void UITutorial::Describe(FieldTable<UITutorial>& fields) {
    fields.AddBase<UIPanel>();
}

}  // namespace hg
