// GameManager's wallet: the coin balance, saved under COIN_KEY, and the displays that show it.

#include <algorithm>
#include <limits>

#include "game/CoinDisplay.h"
#include "game/GameManager.h"
#include "game/GameScreens.h"
#include "platform/prefs/PreferenceStore.h"

namespace hg {
namespace {

// The balance stays within 32 bits: signed overflow would be undefined, and a wrapped balance
// would turn a rich player poor.
int32_t SaturatedBalance(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// A balance is never below 0: a damaged or hand-edited save that says so holds no coins, and
// the first reward then pays in full.
int32_t StoredBalance() {
    return std::max(PreferenceStore::Instance().GetInt(GameManager::COIN_KEY, 0), 0);
}

}  // namespace

void GameManager::LoadCoin() {
    CurrentCoins = StoredBalance();
    UpdateAllCoinDisplays();
}

void GameManager::SaveCoin() {
    PreferenceStore::Instance().SetInt(COIN_KEY, CurrentCoins);
    PreferenceStore::Instance().Save();
}

void GameManager::AddCoins(int32_t amount) {
    CurrentCoins = SaturatedBalance(static_cast<int64_t>(CurrentCoins) + amount);
    SaveCoin();
    UpdateAllCoinDisplays();
}

bool GameManager::SpendCoins(int32_t amount) {
    if (CurrentCoins < amount) return false;
    // No price is negative, but spending one must not overflow the balance either.
    CurrentCoins = SaturatedBalance(static_cast<int64_t>(CurrentCoins) - amount);
    SaveCoin();
    UpdateAllCoinDisplays();
    return true;
}

int32_t GameManager::GetCoin() const {
    return StoredBalance();
}

void GameManager::RegisterCoinDisplay(Component* display) {
    auto* coins = dynamic_cast<CoinDisplay*>(display);
    if (!coins) return;
    const bool known =
        std::any_of(coinDisplays.begin(), coinDisplays.end(),
                    [display](const Ref<Component>& d) { return d.Get() == display; });
    if (!known) coinDisplays.emplace_back(display);
    coins->UpdateCoinText(CurrentCoins);
}

// Every registered display follows the balance too, not only the two the screens name: a
// display that showed an old balance after a payment would tell the player a wrong number.
void GameManager::UpdateAllCoinDisplays() {
    if (GameScreens* screens = Screens()) screens->UpdateCoinDisplays(CurrentCoins);
    for (const Ref<Component>& display : coinDisplays) {
        if (auto* coins = dynamic_cast<CoinDisplay*>(display.Get()))
            coins->UpdateCoinText(CurrentCoins);
    }
}

}  // namespace hg
