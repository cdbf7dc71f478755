#pragma once

#include <cstdint>

#include "platform/core/Object.h"
#include "ui/UIPanel.h"

namespace hg {

template <class T>
class FieldTable;
class Button;
class GameObject;
class Text;

// The home screen.
class UIHome final : public UIPanel {
  public:
    Ref<Text> txtLevel;
    Ref<Button> playButton;

    static void Describe(FieldTable<UIHome>& fields);

    // Shows the level to play next and the hearts.
    void InitUI();
    void UpdateLevelText(int level);
    void UpdateHeartUI() {}
    // The play button: leaves home for the in-game screen and loads the stored level.
    void OnPlayButtonClicked();

  protected:
    void Start() override;

  private:
    bool HasHeartToPlay() const;
};

// The in-game screen: level label, clock, booster buttons and their hint panel.
class UIGame final : public UIPanel {
  public:
    Ref<Text> txtLevel;
    Ref<Text> txtTime;
    Ref<GameObject> boosterPanel;
    bool isFreezing = false;

    static void Describe(FieldTable<UIGame>& fields);

    void Show() override;
    // Plays the click sound, as every way of leaving the screen does.
    void Hide() override;
    void UpdateUI();
    void InitUI() { UpdateUI(); }
    void StopFreezing();
    void OnCloseBoosterPanel();

  protected:
    void Start() override;
};

// The win screen.
class UIGameSuccess final : public UIPanel {
  public:
    Ref<Text> uiLevel;
    Ref<Text> uiTextReward;
    Ref<Text> uiTextX2Reward;
    Ref<Button> btnHome;
    Ref<Button> btnContinue;
    int32_t rewardCoins = 40;

    static void Describe(FieldTable<UIGameSuccess>& fields);

    // The texts of the level just won; the buttons wait until the screen is shown.
    void InitUI();
    void Show() override;
    // Pays the reward and moves on to the next level.
    void OnContinueClicked();
    // Back home without a reward; the won level stays the one to play.
    void OnHomeClicked();

  protected:
    void Start() override;

  private:
    void SetPaymentButtonsInteractable(bool interactable);
};

// The first level's hint.
class UITutorial final : public UIPanel {
  public:
    static void Describe(FieldTable<UITutorial>& fields);
};

}  // namespace hg
