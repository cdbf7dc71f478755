#include "ui/UIManager.h"

#include "platform/assets/FieldTable.h"
#include "ui/Screens.h"

namespace hg {

void UIManager::Describe(FieldTable<UIManager>& fields) {
    fields.Add("uiGame", &UIManager::uiGame);
    fields.Add("uiHome", &UIManager::uiHome);
    fields.Add("uiShop", &UIManager::uiShop);
    fields.Add("uiSetting", &UIManager::uiSetting);
    fields.Add("uiOutOfTime", &UIManager::uiOutOfTime);
    fields.Add("uiGameSuccess", &UIManager::uiGameSuccess);
    fields.Add("uiTutorial", &UIManager::uiTutorial);
    fields.Add("uiCoinDisplay", &UIManager::uiCoinDisplay);
}

void UIManager::ShowPanel(UIPanel* panel) {
    HideAllPanels();
    if (panel) panel->Show();
}

void UIManager::HideAllPanels() {
    if (uiGame) uiGame->Hide();
    if (uiHome) uiHome->Hide();
    if (uiSetting) uiSetting->Hide();
    if (uiShop) uiShop->Hide();
}

void UIManager::UpdateGameScreen() {
    if (uiGame) uiGame->UpdateUI();
}

void UIManager::ShowGameScreen() {
    if (uiGame) uiGame->Show();
}

void UIManager::HideGameScreen() {
    if (uiGame) uiGame->Hide();
}

void UIManager::ShowHome() {
    if (!uiHome) return;
    uiHome->InitUI();
    uiHome->Show();
}

void UIManager::ShowGameSuccess() {
    if (!uiGameSuccess) return;
    uiGameSuccess->InitUI();
    uiGameSuccess->Show();
}

void UIManager::SetTutorialVisible(bool visible) {
    if (!uiTutorial) return;
    if (visible) {
        uiTutorial->Show();
    } else {
        uiTutorial->Hide();
    }
}

void UIManager::ShowOutOfTime() {
    if (uiCoinDisplay) uiCoinDisplay->Show();
    if (uiOutOfTime) uiOutOfTime->Show();
}

void UIManager::CloseBoosterPanel() {
    if (uiGame) uiGame->OnCloseBoosterPanel();
}

}  // namespace hg
