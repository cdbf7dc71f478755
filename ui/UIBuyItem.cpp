/*
 * Sells one booster at a time, for coins or for a rewarded video, from a dialog that pauses the
 * level. Show stores the booster type that both purchases later read, and fills in the texts and
 * icon for it. A purchase that goes through ends in MoreBooster and then Hide, which gives back
 * the pause. With too few coins a notice appears instead and the dialog stays open.
 */
#include "ui/UIBuyItem.h"

#include "game/GameManager.h"
#include "game/PropManager.h"
#include "platform/assets/FieldTable.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "ui/RewardedVideo.h"
#include "ui/ScreenSupport.h"
#include "ui/ShowNotEnough.h"
#include "ui/UIManager.h"

namespace hg {
namespace {

struct BoosterTexts {
    const char* title;
    const char* desc;
};

// A type without its own case gets the magic booster's texts, so a new PropType needs a case here
// or it is sold under that name.
BoosterTexts TextsOf(PropType type) {
    switch (type) {
        case PropType::Freezing:
            return {"booster_freeze_name", "booster_freeze_desc"};
        case PropType::Hammer:
            return {"booster_hammer_name", "booster_hammer_desc"};
        case PropType::Hint:
            return {"booster_clue_name", "booster_clue_desc"};
        default:
            return {"booster_magic_name", "booster_magic_desc"};
    }
}

// The dialog pauses the level while it is open and gives back what the pause took.
void PauseByThisDialog(bool paused) {
    GameManager* game = GameManager::Instance();
    if (!game) return;
    if (paused) {
        game->PauseLevel(GameManager::PauseBy::BuyItem);
    } else {
        game->ResumeLevel(GameManager::PauseBy::BuyItem);
    }
}

}  // namespace

const char* UIBuyItem::NameKeyOf(PropType type) {
    return TextsOf(type).title;
}

void UIBuyItem::Describe(FieldTable<UIBuyItem>& fields) {
    fields.AddBase<UIDialog>();
    fields.Add("uiTextTitle", &UIBuyItem::uiTextTitle);
    fields.Add("uiTextDesc", &UIBuyItem::uiTextDesc);
    fields.Add("rewardIcon", &UIBuyItem::rewardIcon);
    fields.Add("uiBtnBuy", &UIBuyItem::uiBtnBuy);
    fields.Add("uiBtnWatch", &UIBuyItem::uiBtnWatch);
    fields.Add("uiBtnClose", &UIBuyItem::uiBtnClose);
}

void UIBuyItem::Start() {
    Bind(uiBtnBuy, this, &UIBuyItem::BuyBoosterWithCoin);
    Bind(uiBtnWatch, this, &UIBuyItem::BuyBoosterWithVideo);
    Bind(uiBtnClose, this, &UIBuyItem::Hide);
    // These three are not in Describe, and Start sets them again, so values put in them before
    // Start are lost.
    boosterAmountCoin = 1;
    boosterAmountVideo = 1;
    boosterPrice = 1000;
}

// ShowWithEffect counts a new showing, so IsStillShowing turns false for a video asked for in an
// earlier one. Without prop data the icon keeps its last sprite.
void UIBuyItem::Show(PropType boosterType) {
    ShowWithEffect();
    PauseByThisDialog(true);
    currentBoosterType = boosterType;
    const BoosterTexts texts = TextsOf(boosterType);
    Localize(uiTextTitle, texts.title);
    Localize(uiTextDesc, texts.desc);
    const PropManager* props = PropManager::Instance();
    const PropData* data = props ? props->GetPropData(boosterType) : nullptr;
    if (rewardIcon && data) rewardIcon->sprite = data->icon;
}

void UIBuyItem::Hide() {
    HideWithEffect();
    if (UIManager* ui = Manager(); ui && ui->uiCoinDisplay) ui->uiCoinDisplay->Hide();
    // Resumes with the same BuyItem reason that Show paused with; the two must match.
    PauseByThisDialog(false);
}

void UIBuyItem::BuyBoosterWithCoin() {
    GameManager* game = GameManager::Instance();
    if (!game) return;
    // A balance equal to the price is enough: 1000 coins buy the booster, 999 raise the notice.
    if (game->CurrentCoins < boosterPrice) {
        ShowNotEnough::ShowMoneyNoyEnoughUI();
        return;
    }
    {
        PreferenceStore::Batch batch;  // the price and the booster in one write
        game->SpendCoins(boosterPrice);
        game->MoreBooster(boosterAmountCoin, currentBoosterType);
    }
    // Comes after the block, so the batch has ended before the dialog closes and the level
    // resumes.
    Hide();
}

// The reward is for the booster the video was asked for. It closes the dialog, and so resumes
// the level, only while this showing of the dialog is still open; later it adds the booster
// alone.
void UIBuyItem::BuyBoosterWithVideo() {
    // Copied before the video opens, because another Show can change currentBoosterType before the
    // reward comes.
    const PropType type = currentBoosterType;
    const int32_t amount = boosterAmountVideo;
    OpenRewardedVideo({VideoPrize::Booster(type, amount), WhileShowing(*this),
                       [dialog = Ref<UIBuyItem>(this), type, amount] {
                           if (GameManager* game = GameManager::Instance()) {
                               game->MoreBooster(amount, type);
                           }
                           // The booster is added before this lookup, so the reward does not
                           // depend on the dialog still existing.
                           if (UIBuyItem* alive = dialog.Get()) alive->Hide();
                       }});
}

}  // namespace hg
