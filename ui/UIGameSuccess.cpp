#include "ui/UIGameSuccess.h"

#include "ui/UIConfetti.h"

#include <cmath>
#include <string>

#include "game/GameManager.h"
#include "platform/assets/FieldTable.h"
#include "platform/assets/Template.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/RectTransform.h"
#include "ui/RewardedVideo.h"
#include "ui/ScreenSupport.h"
#include "ui/UIManager.h"

namespace hg {
namespace {

constexpr float kBurstSeconds = 0.3f;
constexpr float kTextFadeSeconds = 1;
constexpr float kButtonFadeSeconds = 0.5f;
constexpr float kContinueDelaySeconds = 1.5f;

// Gives null when the button or its canvas group is missing, so callers can skip the fade.
CanvasGroup* GroupOf(const Ref<Button>& button) {
    return button ? button->GetComponent<CanvasGroup>() : nullptr;
}

void SetGroupAlpha(CanvasGroup* group, float alpha) {
    if (group) group->alpha = alpha;
}

}  // namespace

void UIGameSuccess::Describe(FieldTable<UIGameSuccess>& fields) {
    fields.AddBase<UIPanel>();
    fields.Add("uiLevel", &UIGameSuccess::uiLevel);
    fields.Add("uiTextReward", &UIGameSuccess::uiTextReward);
    fields.Add("uiTextX2Reward", &UIGameSuccess::uiTextX2Reward);
    fields.Add("btnHome", &UIGameSuccess::btnHome);
    fields.Add("btnX2Coin", &UIGameSuccess::btnX2Coin);
    fields.Add("btnContinue", &UIGameSuccess::btnContinue);
    fields.Add("rewardCoins", &UIGameSuccess::rewardCoins);
    fields.Add("confetti1", &UIGameSuccess::confetti1);
    fields.Add("confetti2", &UIGameSuccess::confetti2);
    fields.Add("textCanvas", &UIGameSuccess::textCanvas);
    fields.Add("coinTemplate", &UIGameSuccess::coinTemplate);
    fields.Add("coinBar", &UIGameSuccess::coinBar);
    fields.Add("coinCount", &UIGameSuccess::coinCount);
    fields.Add("spreadRadius", &UIGameSuccess::spreadRadius);
    fields.Add("flyDuration", &UIGameSuccess::flyDuration);
    fields.Add("delayBetweenCoins", &UIGameSuccess::delayBetweenCoins);
}

void UIGameSuccess::Start() {
    isActiveCoinPooling = false;
    Bind(btnContinue, this, &UIGameSuccess::OnContinueClicked);
    Bind(btnX2Coin, this, &UIGameSuccess::OnX2CoinClicked);
    Bind(btnHome, this, &UIGameSuccess::OnHomeClicked);
}

void UIGameSuccess::InitUI() {
    if (const GameManager* game = GameManager::Instance()) wonRun_ = game->LevelRun();
    wonLevel_ = CurrentLevel();
    Localize(uiLevel, "level_label", std::to_string(wonLevel_));
    SetText(uiTextReward, std::to_string(rewardCoins));
    SetText(uiTextX2Reward, std::to_string(2 * static_cast<int64_t>(rewardCoins)));
    if (textCanvas) textCanvas->alpha = 0;
    SetGroupAlpha(GroupOf(btnContinue), 0);
    SetGroupAlpha(GroupOf(btnX2Coin), 0);
    SetPaymentButtonsInteractable(false);
    if (!isActiveCoinPooling) FillCoinPool();
}

void UIGameSuccess::FillCoinPool() {
    if (!coinTemplate) {
        Log::Error("UIGameSuccess has no coin template to fly coins with");
        return;
    }
    // At least one coin, or the next level would never load.
    const int32_t count = coinCount < 1 ? 1 : coinCount;
    for (int32_t i = 0; i < count; ++i) {
        GameObject* coin = Instantiate(coinTemplate, &transform());
        // A coin that could not be created is not pooled, so the pool's size stays the number of
        // coins that have to land.
        if (!coin) continue;
        coin->SetActive(false);
        coinPool.emplace_back(coin);
    }
    isActiveCoinPooling = true;
}

void UIGameSuccess::Show() {
    UIPanel::Show();
    UIManager* ui = Manager();
    if (ui && ui->uiCoinDisplay) ui->uiCoinDisplay->Show();
    if (confetti1) confetti1->Play();
    if (confetti2) confetti2->Play();
    if (!textCanvas) return;
    // The sound, the button fades and the clicks wait for this fade, and are dropped if the screen
    // is gone when it ends.
    DOFade(*textCanvas, 1, kTextFadeSeconds).OnComplete([ref = Ref<UIGameSuccess>(this)] {
        UIGameSuccess* self = ref.Get();
        if (!self) return;
        PlaySound("levelSuccess");
        if (CanvasGroup* x2 = GroupOf(self->btnX2Coin)) DOFade(*x2, 1, kButtonFadeSeconds);
        if (CanvasGroup* next = GroupOf(self->btnContinue)) {
            // Counted from the end of the text fade, the x2 button is fully visible after 0.5 s
            // and the continue button after 1.5 + 0.5 = 2 s.
            DOFade(*next, 1, kButtonFadeSeconds).SetDelay(kContinueDelaySeconds);
        }
        self->SetPaymentButtonsInteractable(true);
    });
}

// Writes the reward with a plus sign, +40 for 40, where InitUI writes the bare number.
void UIGameSuccess::ShowSuccess(int level) {
    Localize(uiLevel, "level_label", std::to_string(level));
    SetText(uiTextReward, Format("+{0}", rewardCoins));
}

void UIGameSuccess::OnContinueClicked() {
    PlayClick();
    Pay(rewardCoins);
}

// The doubled reward flies and moves on to the next level only while this win is still on
// screen and unpaid; a reward that comes later pays the doubled coins alone.
void UIGameSuccess::OnX2CoinClicked() {
    const int32_t doubled = static_cast<int32_t>(2 * static_cast<int64_t>(rewardCoins));
    const std::function<bool()> showing = WhileShowing(*this);
    OpenRewardedVideo({VideoPrize::Coins(doubled),
                       [showing, ref = Ref<UIGameSuccess>(this)] {
                           const UIGameSuccess* self = ref.Get();
                           return showing() && self->IsPaymentOpen();
                       },
                       [ref = Ref<UIGameSuccess>(this), doubled] {
                           UIGameSuccess* self = ref.Get();
                           if (!self) return;
                           PlayClick();
                           self->Pay(doubled);
                       }});
}

bool UIGameSuccess::IsPaymentOpen() const {
    return btnX2Coin && btnX2Coin->interactable;
}

// One payment per win, at the click: the coins then fly from the continue button, and the
// buttons stay off until the next win screen. The level number moves on with the payment, in
// the same write, and so does the level's best time, so a player who goes home while the coins
// fly keeps them all, and a kill during the flight neither pays the level again nor loses the
// pay.
void UIGameSuccess::Pay(int32_t coins) {
    paidRun_ = wonRun_;
    if (GameManager* game = GameManager::Instance()) {
        PreferenceStore::Batch batch;
        game->AddCoins(coins);
        if (OnTheWonLevel()) {
            game->SaveBestTime(wonLevel_, game->LevelTimeUsed());
            if (game->GetCurrentLevel() == wonLevel_) game->AdvanceLevel();
        }
    }
    if (btnContinue) PlayCoinAnimation(CanvasCentreOf(btnContinue->gameObject()));
    SetPaymentButtonsInteractable(false);
}

bool UIGameSuccess::OnTheWonLevel() const {
    const GameManager* game = GameManager::Instance();
    return game && game->LevelRun() == wonRun_;
}

void UIGameSuccess::OnHomeClicked() {
    PlayClick();
    UIPanel::Hide();
    if (GameManager* game = GameManager::Instance()) game->ReturnToHome();
}

void UIGameSuccess::PlayCoinAnimation(Vector2 from) {
    PlaySound("coinCollect");
    // The pool is reused, so the landings are counted anew for each payment.
    completedCoins = 0;
    const Rect panel = CanvasLayout::RectOf(gameObject());
    // Rects are in canvas space, while a coin's position counts from the panel's corner, so that
    // corner is subtracted from each target. With the panel at (100, 50), the canvas point (400,
    // 300) becomes (300, 250).
    const Vector2 origin{panel.x, panel.y};
    // With no coin bar the coins burst out and fly back to where they started.
    const Vector2 bar = coinBar ? CanvasCentreOf(*coinBar) : from;
    // With no coins there is no landing to trigger the finish, so it is called directly.
    if (coinPool.empty()) {
        FinishCoinAnimation();
        return;
    }
    for (size_t i = 0; i < coinPool.size(); ++i) {
        GameObject* coin = coinPool[i].Get();
        RectTransform* rect = coin ? coin->GetComponent<RectTransform>() : nullptr;
        if (!rect) {
            // A coin that cannot fly has landed, so the last one still moves the game on.
            if (coin) OnCoinArrived(*coin);
            continue;
        }
        coin->SetActive(true);
        // Both anchors at (0, 0) pin the coin to the panel's corner, which makes anchoredPosition
        // the same offset that subtracting origin gives.
        rect->anchorMin = rect->anchorMax = {0, 0};
        rect->anchoredPosition = from - origin;
        // A random direction and a distance of up to spreadRadius scatter the coins around the
        // start; an angle of 90 degrees and a distance of 50 put a coin 50 higher at the same x.
        const float angle = Random::Value() * 360 * math::kDeg2Rad;
        const float distance = Random::Value() * spreadRadius;
        const Vector2 burst{from.x + std::cos(angle) * distance,
                            from.y + std::sin(angle) * distance};
        // Each coin bursts out for 0.3 s, waits its index times the delay, then flies to the bar,
        // so the coins arrive one after another. With a delay of 0.1 the coin at index 3 sets off
        // 0.3 s after the first.
        Sequence::Create()
            .Append(DOAnchorPos(*rect, burst - origin, kBurstSeconds).SetEase(Ease::OutQuad))
            .AppendInterval(delayBetweenCoins * static_cast<float>(i))
            .Append(DOAnchorPos(*rect, bar - origin, flyDuration).SetEase(Ease::InQuad))
            .OnComplete([ref = Ref<UIGameSuccess>(this), coinRef = Ref<GameObject>(coin)] {
                UIGameSuccess* self = ref.Get();
                if (self && coinRef) self->OnCoinArrived(*coinRef);
            });
    }
}

void UIGameSuccess::OnCoinArrived(GameObject& coin) {
    coin.SetActive(false);
    ++completedCoins;
    // Testing for equality makes the finish run at the last landing and not at the ones before it:
    // with five pooled coins, at the fifth.
    if (completedCoins == static_cast<int32_t>(coinPool.size())) FinishCoinAnimation();
}

// The level number moved on at the payment; the level it names now is the next one. Home
// stays home: a player who left while the coins flew starts the next level when they choose,
// and a flight that lands after another win has come belongs to the win before.
void UIGameSuccess::FinishCoinAnimation() {
    if (!OnTheWonLevel() || paidRun_ != wonRun_) return;
    PlaySound("receiveReward");
    if (GameManager* game = GameManager::Instance()) game->RestartLevel();
    if (UIManager* ui = Manager(); ui && ui->uiCoinDisplay) ui->uiCoinDisplay->Hide();
    UIPanel::Hide();
}

void UIGameSuccess::SetPaymentButtonsInteractable(bool interactable) {
    SetInteractable(btnContinue, interactable);
    SetInteractable(btnX2Coin, interactable);
}

Vector2 UIGameSuccess::CanvasCentreOf(const GameObject& object) const {
    const Rect rect = CanvasLayout::RectOf(object);
    // A rect's x and y are its corner, so half the size is added: x 100 with width 40 gives 120.
    return {rect.x + rect.width / 2, rect.y + rect.height / 2};
}

}  // namespace hg
