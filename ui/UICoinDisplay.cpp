/*
 * Shows the coin balance as a number: Start registers the display with the game manager, and Show
 * writes the current balance itself, so the text is right even if no update has reached it yet.
 */
#include "ui/UICoinDisplay.h"

#include <string>

#include "game/GameManager.h"
#include "platform/assets/FieldTable.h"
#include "ui/ScreenSupport.h"

namespace hg {

void UICoinDisplay::Describe(FieldTable<UICoinDisplay>& fields) {
    fields.AddBase<UIPanel>();
    fields.Add("coinText", &UICoinDisplay::coinText);
}

void UICoinDisplay::Start() {
    if (GameManager* game = GameManager::Instance()) game->RegisterCoinDisplay(this);
}

void UICoinDisplay::Show() {
    UIPanel::Show();
    if (const GameManager* game = GameManager::Instance()) UpdateCoinText(game->CurrentCoins);
}

void UICoinDisplay::UpdateCoinText(int32_t amount) {
    SetText(coinText, std::to_string(amount));
}

}  // namespace hg
