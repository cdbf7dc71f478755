#pragma once

#include <cstdint>

#include "platform/core/Object.h"
#include "ui/UIPanel.h"

namespace hg {

template <class T>
class FieldTable;
class GameObject;
class Text;

// The home screen.
class UIHome final : public UIPanel {
  public:
    Ref<Text> txtLevel;

    static void Describe(FieldTable<UIHome>& fields);

    // Shows the level to play next and the hearts.
    void InitUI();
    void UpdateLevelText(int level);
    void UpdateHeartUI() {}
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
    int32_t rewardCoins = 40;

    static void Describe(FieldTable<UIGameSuccess>& fields);

    void InitUI();
};

// The first level's hint.
class UITutorial final : public UIPanel {
  public:
    static void Describe(FieldTable<UITutorial>& fields);
};

}  // namespace hg
