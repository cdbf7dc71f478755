#include "ui/MyShop.h"

#include "game/GameManager.h"
#include "game/HeartManager.h"
#include "game/PropManager.h"
#include "platform/assets/FieldTable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/prefs/PreferenceStore.h"
#include "ui/RewardedVideo.h"
#include "ui/ShowNotEnough.h"
#include "ui/UIDialog.h"
#include "ui/UIPanel.h"

namespace hg {
namespace {

void GiveCoins(int32_t amount) {
    if (GameManager* game = GameManager::Instance()) game->AddCoins(amount);
}

// A missing HeartManager counts as full, so a heart purchase is refunded and no video opens for a
// heart nobody could receive.
bool HeartsFull() {
    const HeartManager* hearts = HeartManager::Instance();
    return !hearts || hearts->GetHeart() >= HeartManager::MAX_HEART;
}

void AddOneHeart() {
    if (HeartManager* hearts = HeartManager::Instance()) hearts->SetHeart(hearts->GetHeart() + 1);
}

// The game manager when it holds the price; otherwise none, and the short-of-coins notice.
GameManager* ManagerThatCanPay() {
    GameManager* game = GameManager::Instance();
    if (!game || game->CurrentCoins >= MyShop::kPrice) return game;
    ShowNotEnough::ShowMoneyNoyEnoughUI();
    return nullptr;
}

}  // namespace

void MyShop::Describe(FieldTable<MyShop>& /*fields*/) {}

void MyShop::OnBuyClick(int32_t index) {
    if (index < 1 || index > 4) return;
    GameManager* game = ManagerThatCanPay();
    if (!game) return;
    // The price and what it buys (or its refund) reach the disk in one write.
    PreferenceStore::Batch batch;
    game->SpendCoins(kPrice);
    if (index == 4) {
        if (HeartsFull()) {
            GiveCoins(kPrice);
            return;
        }
        AddOneHeart();
        return;
    }
    static constexpr PropType kBoosters[] = {PropType::Freezing, PropType::Hammer, PropType::Magic};
    if (PropManager* props = PropManager::Instance()) props->AddPropUses(kBoosters[index - 1], 1);
}

void MyShop::OnBuyHintClick() {
    GameManager* game = ManagerThatCanPay();
    if (!game) return;
    PreferenceStore::Batch batch;  // the price and the hint in one write
    game->SpendCoins(kPrice);
    if (PropManager* props = PropManager::Instance()) props->AddPropUses(PropType::Hint, 1);
}

// The offer stays for the next video: taking it away after one use would leave the shop
// without it until the game restarts.
void MyShop::OnAddMoneyClick() {
    OpenRewardedVideo(
        {VideoPrize::Coins(kVideoCoins), WhileItsScreenShows(), [] { GiveCoins(kVideoCoins); }});
}

// The heart count is read when the reward comes, so hearts gained meanwhile are not lost.
void MyShop::OnAddHeartClick() {
    if (HeartsFull()) return;
    OpenRewardedVideo({VideoPrize::OneHeart(), WhileItsScreenShows(), AddOneHeart});
}

// On time while the screen the offer is on (the shop) stays in the showing it has now; an
// offer on no screen is always on time.
std::function<bool()> MyShop::WhileItsScreenShows() {
    for (Transform* at = &transform(); at; at = at->parent()) {
        if (UIPanel* panel = at->gameObject().GetComponent<UIPanel>()) return WhileShowing(*panel);
        if (UIDialog* dialog = at->gameObject().GetComponent<UIDialog>()) {
            return WhileShowing(*dialog);
        }
    }
    return nullptr;
}

void MyShop::Temp() {
    PreferenceStore::Batch batch;
    GiveCoins(1);
    if (HeartManager* hearts = HeartManager::Instance()) hearts->ActivateInfiniteHeart(1);
    if (PropManager* props = PropManager::Instance()) {
        for (PropType type : kPropTypes) props->AddPropUses(type, 1);
    }
}

}  // namespace hg
