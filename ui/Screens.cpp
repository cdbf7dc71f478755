#include "ui/Screens.h"

#include <string>

#include "game/GameManager.h"
#include "game/SoundManager.h"
#include "platform/assets/FieldTable.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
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

}  // namespace

void UIHome::Describe(FieldTable<UIHome>& fields) {
    fields.AddBase<UIPanel>();
    fields.Add("txtLevel", &UIHome::txtLevel);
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
    fields.Add("rewardCoins", &UIGameSuccess::rewardCoins);
}

void UIGameSuccess::InitUI() {
    SetText(uiLevel, Format("第{0}关", CurrentLevel()));
    SetText(uiTextReward, std::to_string(rewardCoins));
    SetText(uiTextX2Reward, std::to_string(2 * static_cast<int64_t>(rewardCoins)));
}

void UITutorial::Describe(FieldTable<UITutorial>& fields) {
    fields.AddBase<UIPanel>();
}

}  // namespace hg
