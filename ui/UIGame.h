#pragma once

#include <memory>

#include "board/GameState.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "ui/UIPanel.h"

namespace hg {

template <class T>
class FieldTable;
class Button;
class GameObject;
class Image;
struct Sprite;
class Text;

// The screen over a level: the level and the clock, the booster buttons, the settings and
// replay buttons, the freeze of the clock and the hint panel while Hammer or Magic waits for
// the player's block.
class UIGame final : public UIPanel {
  public:
    // Real seconds, so a slowed or paused game does not lengthen a freeze.
    static constexpr float kFreezeSeconds = 20;

    Ref<Text> txtLevel;
    Ref<GameObject> btnFreezing;
    Ref<GameObject> btnHammer;
    Ref<GameObject> btnMagic;
    Ref<Button> btnSetting;
    Ref<Button> replayBtn;
    Ref<GameObject> bannerAd;
    Ref<Text> timerText;
    RoutineId freezingRoutine = 0;
    bool isFreezing = false;
    Ref<GameObject> freezingBackground;
    Ref<GameObject> freezingBanner;
    // The freeze's whole seconds left, shown beside the clock while it holds the clock.
    Ref<GameObject> freezingCountdown;
    Ref<Text> freezingSecondsText;
    Ref<GameObject> boosterPanel;
    Ref<Text> boosterText;
    Ref<Image> boosterIcon;
    std::shared_ptr<const Sprite> magicIcon;
    std::shared_ptr<const Sprite> hammerIcon;
    Ref<Button> closeBoosterPanel;

    static void Describe(FieldTable<UIGame>& fields);

    void UpdateUI();
    void InitUI() { UpdateUI(); }
    void InitializeBoosters() {}
    void Show() override;
    // Plays the click sound, as every way of leaving the screen does.
    void Hide() override;
    void OnHammer();
    void OnMagic();
    void OnCloseBoosterPanel();
    void OnFreezing();
    void StopFreezing();
    void OnReplayBtnClick();
    void OnSetting();
    void UpdateTimerDisplay(float timeRemaining);
    void OnAddCoin() {}
    void DisableBoosterBtn();
    void EnableBoosterBtn();

  protected:
    void Start() override;

  private:
    Routine DoFreezing();
    void ArmBooster(GameState state, const char* hintKey,
                    const std::shared_ptr<const Sprite>& icon);
    void EndFreeze();
    void ShowFreezeLeft(float seconds);
    void SetBoosterButtonsActive(bool active);
};

}  // namespace hg
