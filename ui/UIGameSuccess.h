#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "ui/UIPanel.h"

namespace hg {

template <class T>
class FieldTable;
class Button;
class CanvasGroup;
class GameObject;
class Template;
class Text;
class UIConfetti;

// The win screen: pays the level's reward (doubled after a rewarded video) and moves the level
// number on with it, flies coins to the coin counter and, when the last one lands, loads the
// next level unless the player has gone home meanwhile.
class UIGameSuccess final : public UIPanel {
  public:
    Ref<Text> uiLevel;
    Ref<Text> uiTextReward;
    Ref<Text> uiTextX2Reward;
    Ref<Button> btnHome;
    Ref<Button> btnX2Coin;
    Ref<Button> btnContinue;
    int32_t rewardCoins = 40;
    // Thrown from the two bottom corners over the screen's dim.
    Ref<UIConfetti> confetti1;
    Ref<UIConfetti> confetti2;
    Ref<CanvasGroup> textCanvas;
    std::shared_ptr<const Template> coinTemplate;
    Ref<GameObject> coinBar;
    int32_t coinCount = 10;
    float spreadRadius = 50;
    float flyDuration = 1;
    float delayBetweenCoins = 0.1f;
    std::vector<Ref<GameObject>> coinPool;
    int32_t completedCoins = 0;
    bool isActiveCoinPooling = false;

    static void Describe(FieldTable<UIGameSuccess>& fields);

    // The texts of the level just won; the payment buttons wait, transparent and off.
    void InitUI();
    void Show() override;
    void ShowSuccess(int level);
    void OnContinueClicked();
    // The reward doubled, after a rewarded video; it replaces the plain reward.
    void OnX2CoinClicked();
    // Back home without a reward; the won level stays the one to play.
    void OnHomeClicked();
    // Coins burst from a point of the canvas and fly one after another to the coin counter.
    void PlayCoinAnimation(Vector2 from);

  protected:
    void Start() override;

  private:
    void Pay(int32_t coins);
    // Whether this win is still to be paid: its payment buttons are on.
    bool IsPaymentOpen() const;
    void FillCoinPool();
    void OnCoinArrived(GameObject& coin);
    void FinishCoinAnimation();
    void SetPaymentButtonsInteractable(bool interactable);
    Vector2 CanvasCentreOf(const GameObject& object) const;
    // Still on the level this screen was shown for: not gone home, no other level started.
    bool OnTheWonLevel() const;

    // The level run and level number this screen was shown for.
    uint32_t wonRun_ = 0;
    int32_t wonLevel_ = 0;
    // The level run of the win whose coins are flying.
    uint32_t paidRun_ = 0;
};

}  // namespace hg
