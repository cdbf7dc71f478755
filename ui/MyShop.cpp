#include "ui/MyShop.h"

#include "game/GameManager.h"
#include "game/HeartManager.h"
#include "game/PropManager.h"
#include "platform/assets/FieldTable.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PreferenceStore.h"
#include "ui/RewardedVideo.h"
#include "ui/ShowNotEnough.h"

namespace hg {
namespace {

void GiveCoins(int32_t amount) {
    if (GameManager* game = GameManager::Instance()) game->AddCoins(amount);
}

bool HeartsFull() {
    const HeartManager* hearts = HeartManager::Instance();
    return !hearts || hearts->GetHeart() >= HeartManager::MAX_HEART;
}

void AddOneHeart() {
    if (HeartManager* hearts = HeartManager::Instance()) hearts->SetHeart(hearts->GetHeart() + 1);
}

}  // namespace

void MyShop::Describe(FieldTable<MyShop>& /*fields*/) {}

void MyShop::OnBuyClick(int32_t index) {
    if (index < 1 || index > 4) return;
    GameManager* game = GameManager::Instance();
    if (!game) return;
    if (game->CurrentCoins < kPrice) {
        ShowNotEnough::ShowMoneyNoyEnoughUI();
        return;
    }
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

void MyShop::OnAddMoneyClick() {
    OpenRewardedVideo([offer = Ref<GameObject>(&gameObject())] {
        GiveCoins(kVideoCoins);
        if (GameObject* alive = offer.Get()) alive->SetActive(false);
    });
}

// The heart count is read when the reward comes, so hearts gained meanwhile are not lost.
void MyShop::OnAddHeartClick() {
    if (HeartsFull()) return;
    OpenRewardedVideo(AddOneHeart);
}

void MyShop::Temp() {
    PreferenceStore::Batch batch;
    GiveCoins(1);
    if (HeartManager* hearts = HeartManager::Instance()) hearts->ActivateInfiniteHeart(1);
    if (PropManager* props = PropManager::Instance()) {
        for (PropType type : {PropType::Freezing, PropType::Hammer, PropType::Magic}) {
            props->AddPropUses(type, 1);
        }
    }
}

}  // namespace hg
